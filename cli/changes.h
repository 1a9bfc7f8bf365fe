// What a `set` is asked to change, from its options and from the JSON object `--from`
// names, each value checked as the window's boxes would check typing and named in a
// refusal as the user gave it: "--played", or "team.json: played".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "teamfile/format/fields.h"

namespace cli {

struct Changes {
    // A counter's text as given, checked for its form and range only by checkCounters.
    struct CounterText {
        std::string text;
        std::string named;
    };
    std::array<std::optional<std::string>, teamfile::kNameFieldCount> names;   // name bytes
    std::array<std::optional<CounterText>, teamfile::kCounterCount> counters;  // window order
    std::optional<int> rank;
};

// The options that name a field, and the keys of the object `from` names (a file, or
// standard input for "-") wherever no option gives the same field. A key of that object
// is one `show --json` prints; "team" is taken and not used (the team is N), a rank of
// null leaves the rank as it is. Raises what the same option would (Refusal, UsageError,
// a conversion's UserError), and UsageError for two options naming one field; an object
// that cannot be read or is no team's raises UserError naming where.
Changes changesFrom(const std::vector<GivenOption>& fieldOptions,
                    const std::optional<std::string>& from, Context& context);

// The position of the rank `name` names, in any case ("elite" for "Elite").
std::optional<int> rankNamed(std::string_view name);

// The save's own counter check on the counters given, one at a time in window order, so
// that a refusal or a conversion error can name the option or key. The counters not
// given stay as the file holds them and are not the user's to answer for.
void checkCounters(const Changes& changes);

}  // namespace cli
