// Command-line words split into operands and options the way Unix tools take them:
// options anywhere after the command, as "--option VALUE" or "--option=VALUE", and every
// word after "--" an operand.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A command line the companion cannot run. Said in one line with a pointer to --help,
// or, when there is more to say (the rank names), with `details` after it instead.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message, std::string details = {})
        : std::runtime_error(message), details_(std::move(details)) {}
    const std::string& details() const noexcept { return details_; }

  private:
    std::string details_;
};

struct AcceptedOption {
    std::string_view name;  // with its dashes: "--worm"
    int valueCount;         // 0, 1, or 2 for "--worm K TEXT"
};

struct GivenOption {
    std::string_view name;
    std::vector<std::string> values;
};

struct Arguments {
    std::vector<std::string> operands;
    std::vector<GivenOption> options;  // in command-line order

    bool has(std::string_view name) const;
    // The option `name` as given, or nothing; one given twice is a UsageError.
    const GivenOption* once(std::string_view name) const;
};

// `words` follow the command; `accepted` are the options it takes. Raises UsageError for
// any other word that starts with a dash, a missing value, or "=VALUE" on an option that
// takes none. A lone "-" is an operand.
Arguments parseArguments(std::span<const std::string> words,
                         std::span<const AcceptedOption> accepted);

}  // namespace cli
