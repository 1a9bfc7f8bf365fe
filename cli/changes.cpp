#include "cli/changes.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <stdexcept>

#include "cli/messages.h"
#include "cli/output_text.h"
#include "teamfile/exchange/team_json.h"
#include "teamfile/text/failure_text.h"

namespace cli {

namespace {

using teamfile::FieldKind;
using teamfile::kFields;
using teamfile::kLargestTeamObject;

// One field's value, as an option gives it.
void take(Changes& changes, std::size_t row, const std::string& named, const std::string& value) {
    switch (kFields[row].kind) {
        case FieldKind::Name:
            changes.names[row] = teamfile::nameValue(named, value);
            return;
        case FieldKind::Counter:
            changes.counters[row - teamfile::kNameFieldCount] =
                teamfile::counterValue(named, value);
            return;
        case FieldKind::Rank:
            if (const auto position = teamfile::rankNamed(value)) {
                changes.rank = *position;
                return;
            }
            throw UsageError(messages::notARankName(value), rankNameLines());
    }
}

// The row of kFields an option names: "--worm" by its K, nothing for a K out of range.
// `set` hands over only the options it declares for the rows, so an option without a row
// is a fault of the program, raised before any row is touched.
std::optional<std::size_t> rowOf(const GivenOption& given) {
    if (given.name == teamfile::nameField(1).option) {
        const std::string& k = given.values[0];
        if (k.size() != 1 || k[0] < '1' || k[0] > '0' + teamfile::kWormCount) return std::nullopt;
        return static_cast<std::size_t>(k[0] - '0');
    }
    const auto row = std::find_if(kFields.begin(), kFields.end(),
                                  [&](const teamfile::Field& f) { return f.option == given.name; });
    if (row == kFields.end()) {
        throw std::logic_error("no field has the option " + std::string(given.name));
    }
    return static_cast<std::size_t>(row - kFields.begin());
}

// The option as a refusal names it: "--played", or "--worm 2" for the worm it is about.
std::string optionNamed(const GivenOption& given, std::size_t row) {
    std::string named(given.name);
    if (kFields[row].kind == FieldKind::Name && row > 0) named += ' ' + given.values[0];
    return named;
}

// The text --from names: a file, read through the file access like a team file, or
// standard input.
std::string fromText(const std::string& source, const std::string& said, Context& context) {
    std::string text;
    if (source == "-") {
        std::istreambuf_iterator<char> in(context.in), end;
        while (in != end && text.size() <= kLargestTeamObject) text.push_back(*in++);
    } else {
        try {
            teamfile::CloseOnExit closing(context.file);
            context.file.open(source, teamfile::Access::kReadOnly);
            if (context.file.size() > static_cast<std::int64_t>(kLargestTeamObject)) {
                throw teamfile::UserError(
                    teamfile::messages::teamObjectTooLarge(said, kLargestTeamObject));
            }
            teamfile::Byte block[4096];
            while (const std::size_t n = context.file.readBlock(block, sizeof block)) {
                text.append(reinterpret_cast<const char*>(block), n);
            }
            context.file.close();
        } catch (const teamfile::FileError&) {
            throw teamfile::UserError(said + ": " + teamfile::failureText());
        }
    }
    return text;
}

Changes objectChanges(const std::string& source, const teamfile::FieldRows& byOption,
                      Context& context) {
    const std::string said =
        source == "-" ? std::string(messages::kStandardInput) : pathField(source);
    try {
        return teamfile::teamValuesFromJson(fromText(source, said, context), said, byOption);
    } catch (const teamfile::UnknownRank& e) {
        throw UsageError(e.named() + ": " + messages::notARankName(e.name()), rankNameLines());
    }
}

}  // namespace

Changes changesFrom(const std::vector<GivenOption>& fieldOptions,
                    const std::optional<std::string>& from, Context& context) {
    // A field given twice would have one of its values dropped unsaid: refused, as --from
    // given twice is.
    teamfile::FieldRows byOption;
    for (const GivenOption& given : fieldOptions) {
        const auto row = rowOf(given);
        if (!row) throw UsageError(messages::notAWormNumber(given.name, given.values[0]));
        if (byOption.test(*row)) throw UsageError(messages::givenTwice(optionNamed(given, *row)));
        byOption.set(*row);
    }
    Changes changes = from ? objectChanges(*from, byOption, context) : Changes{};
    for (const GivenOption& given : fieldOptions) {
        const std::size_t row = *rowOf(given);
        take(changes, row, optionNamed(given, row), given.values.back());
    }
    return changes;
}

}  // namespace cli
