// `set FILE N [options]`: the fields given written into team N, after a safety copy.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/team_choice.h"
#include "teamfile/integer_text.h"
#include "teamfile/messages.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"
#include "teamfile/windows1252.h"

namespace cli {

namespace {

using teamfile::Counter;

// The options for the team name, the worms and the rank; the counters have one each.
constexpr std::string_view kNameOption = teamfile::nameField(0).option;
constexpr std::string_view kWormOption = teamfile::nameField(1).option;
constexpr std::string_view kRankOption = teamfile::rankField().option;

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string nameBytes(const std::string& option, const std::string& utf8) {
    if (utf8Length(utf8) > static_cast<std::size_t>(teamfile::kNameInputLimit)) {
        throw Refusal(option + ": " + teamfile::messages::nameTooLong());
    }
    auto bytes = teamfile::windows1252FromUtf8(utf8);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        throw Refusal(option + ": " + messages::nameNotStorable(utf8));
    }
    return *bytes;
}

int rankFromName(const std::string& name) {
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    for (int i = 0; i < teamfile::kRankCount; ++i) {
        if (lower(std::string(teamfile::kRankNames[static_cast<std::size_t>(i)])) == lower(name)) {
            return i;
        }
    }
    throw UsageError(messages::notARankName(name), rankNameLines());
}

// The changes a `set` asks for, checked as the window's boxes would check typing.
struct Changes {
    std::array<std::optional<std::string>, teamfile::kNameFieldCount> names;
    std::array<std::optional<std::string>, teamfile::kCounterCount> counters;
    std::optional<int> rank;
    bool backup = true;
};

Changes changesFrom(const Arguments& arguments) {
    Changes changes;
    for (const GivenOption& given : arguments.options) {
        const std::string option(given.name);
        if (option == "--no-backup") {
            changes.backup = false;
        } else if (option == kNameOption) {
            changes.names[0] = nameBytes(option, given.values[0]);
        } else if (option == kWormOption) {
            const std::string& k = given.values[0];
            if (k.size() != 1 || k[0] < '1' || k[0] > '0' + teamfile::kWormCount) {
                throw UsageError(messages::notAWormNumber(option, k));
            }
            changes.names[static_cast<std::size_t>(k[0] - '0')] =
                nameBytes(option + ' ' + k, given.values[1]);
        } else if (option == kRankOption) {
            changes.rank = rankFromName(given.values[0]);
        } else {
            const auto counter = std::find_if(
                teamfile::kCountersInWindowOrder.begin(), teamfile::kCountersInWindowOrder.end(),
                [&](Counter c) { return option == teamfile::counterField(c).option; });
            const std::string& text = given.values[0];
            if (utf8Length(text) > static_cast<std::size_t>(teamfile::kCounterInputLimit)) {
                throw Refusal(option + ": " + teamfile::messages::counterTooLong());
            }
            changes.counters[teamfile::windowIndex(*counter)] = text;
        }
    }
    return changes;
}

// The save's own counter check on the counters given, one at a time in window order, so
// that a refusal or a conversion error can name the option. The counters not given stay
// as the file holds them and are not the user's to answer for.
void checkCounters(const Changes& changes) {
    for (Counter c : teamfile::kCountersInWindowOrder) {
        const auto& given = changes.counters[teamfile::windowIndex(c)];
        if (!given) continue;
        const std::string named = std::string(teamfile::counterField(c).option) + ": ";
        try {
            if (const auto refusal = teamfile::counterRefusal(*given))
                throw Refusal(named + *refusal);
        } catch (const teamfile::ConversionError& e) {
            throw teamfile::UserError(named + e.what());
        }
    }
}

// A counter given in another spelling of the value the file holds ("0xC" for 12) changes
// no byte of the file.
bool sameCounterBytes(const std::string& given, const std::string& shown) {
    return teamfile::encodeCounter(teamfile::textToInteger(given)) ==
           teamfile::encodeCounter(teamfile::textToInteger(shown));
}

int set(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const int n = teamNumber(arguments.operands[1]);
    const Changes changes = changesFrom(arguments);
    checkCounters(changes);
    // Another of our processes must not save between this scan and load and our save.
    const auto lock = context.file.lockAgainstOurOwn(path, teamfile::kLockWait);
    const Teams teams = scan(context, path, teamfile::Access::kReadWrite);
    const std::int32_t position = positionOf(teams, TeamChoice{{n}, false}.in(teams)[0]);

    // What the window would show after the load, with the changes typed over it. Only the
    // options given can differ from the load, so only they are written, and only where
    // they change the file's bytes (a name given as shown keeps what follows its zero).
    const teamfile::TeamEdits loaded =
        load(context, path, position, teamfile::Access::kReadWrite).edits;
    teamfile::SaveRequest request;
    request.path = path;
    request.teamPosition = position;
    request.edits = loaded;
    for (std::size_t f = 0; f < request.edits.names.size(); ++f) {
        if (changes.names[f]) request.edits.names[f] = *changes.names[f];
    }
    for (std::size_t c = 0; c < request.edits.counterTexts.size(); ++c) {
        if (changes.counters[c] &&
            !sameCounterBytes(*changes.counters[c], loaded.counterTexts[c])) {
            request.edits.counterTexts[c] = *changes.counters[c];
        }
    }
    if (changes.rank) request.edits.rankPosition = *changes.rank;
    request.changed = teamfile::changedFields(loaded, request.edits);
    if (!request.changed->any()) {
        context.out << messages::kNothingToChange << '\n';
        return exit_code::kDone;
    }
    request.checkEveryCounter = false;
    request.teamPositions = teams.positions;
    request.lockHeldByCaller = true;
    teamfile::SafetyCopies copies;
    request.beforeFirstWrite = [&] {
        if (changes.backup) copies.beforeFirstWrite(path);
    };

    const auto result = teamfile::saveTeam(context.file, request);
    if (!result.saved) throw Refusal(result.message);
    context.out << result.message << '\n';
    return exit_code::kDone;
}

// Every option of `set`, in the order the help shows them.
std::vector<Option> setOptions() {
    std::vector<Option> options = {{kNameOption, {"TEXT"}}, {kWormOption, {"K", "TEXT"}, true}};
    for (Counter c : teamfile::kCountersInWindowOrder) {
        options.push_back({teamfile::counterField(c).option, {"V"}});
    }
    options.push_back({kRankOption, {"RANK"}});
    options.push_back({"--no-backup", {}});
    return options;
}

}  // namespace

const Command& setCommand() {
    static const Command command{"set", "FILE N", setOptions(), 2, 2, set};
    return command;
}

}  // namespace cli
