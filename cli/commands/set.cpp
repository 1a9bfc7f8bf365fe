// `set FILE N [options] [--from JSON]`: the fields given written into team N, after a
// safety copy.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/changes.h"
#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/fields.h"
#include "teamfile/file_access.h"
#include "teamfile/file_guards.h"
#include "teamfile/integer_text.h"
#include "teamfile/layout.h"
#include "teamfile/safety_copy.h"
#include "teamfile/save.h"

namespace cli {

namespace {

using teamfile::Counter;

// The options for the team name, the worms and the rank; the counters have one each.
constexpr std::string_view kNameOption = teamfile::nameField(0).option;
constexpr std::string_view kWormOption = teamfile::nameField(1).option;
constexpr std::string_view kRankOption = teamfile::rankField().option;

// A counter given in another spelling of the value the file holds ("0xC" for 12) changes
// no byte of the file.
bool sameCounterBytes(const std::string& given, const std::string& shown) {
    return teamfile::encodeCounter(teamfile::textToInteger(given)) ==
           teamfile::encodeCounter(teamfile::textToInteger(shown));
}

int set(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const int n = teamNumber(arguments.operands[1]);
    const Changes changes = changesFrom(arguments, context);
    checkCounters(changes);
    // Another of our processes must not save between this scan and load and our save.
    const auto lock = context.guards.lockAgainstOurOwn(path, teamfile::kLockWait);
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
            !sameCounterBytes(changes.counters[c]->text, loaded.counterTexts[c])) {
            request.edits.counterTexts[c] = changes.counters[c]->text;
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
    request.heldLock = lock.get();
    teamfile::SafetyCopies copies;
    request.beforeFirstWrite = [&](const teamfile::FileState& open) {
        return changes.backup ? copies.beforeFirstWrite(path).state : open;
    };

    const auto result = teamfile::saveTeam(context.file, context.guards, request);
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
    options.push_back({"--from", {"JSON"}});
    options.push_back({"--no-backup", {}});
    return options;
}

}  // namespace

const Command& setCommand() {
    static const Command command{"set", "FILE N", setOptions(), 2, 2, set};
    return command;
}

}  // namespace cli
