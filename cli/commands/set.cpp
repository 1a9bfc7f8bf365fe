// `set FILE N [options] [--from JSON]`: the fields given written into team N, after a
// safety copy.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/changes.h"
#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/copies/backups.h"
#include "teamfile/format/fields.h"
#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/format/layout.h"
#include "teamfile/operations/save.h"

namespace cli {

namespace {

using teamfile::Counter;

// The options for the team name, the worms and the rank; the counters have one each.
constexpr std::string_view kNameOption = teamfile::nameField(0).option;
constexpr std::string_view kWormOption = teamfile::nameField(1).option;
constexpr std::string_view kRankOption = teamfile::rankField().option;
// The options that name no field (--no-backup, which carry takes too, is in option.h).
constexpr Option kFromOption{.name = "--from", .values = "JSON", .completes = Completion::File};

// A counter given in another spelling of the value the file holds ("0xC" for 12) changes
// no byte of the file.
bool sameCounterBytes(const std::string& given, const std::string& shown) {
    return teamfile::encodeCounter(teamfile::textToInteger(given)) ==
           teamfile::encodeCounter(teamfile::textToInteger(shown));
}

// The options given that name a field, in command-line order.
std::vector<GivenOption> fieldOptions(const Arguments& arguments) {
    std::vector<GivenOption> fields;
    for (const GivenOption& given : arguments.options) {
        if (given.name != kFromOption.name && given.name != kNoBackupOption.name) {
            fields.push_back(given);
        }
    }
    return fields;
}

int set(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const int n = teamNumber(arguments.operands[1]);
    const GivenOption* from = arguments.once(kFromOption.name);
    const Changes changes =
        changesFrom(fieldOptions(arguments),
                    from != nullptr ? std::optional(from->values[0]) : std::nullopt, context);
    const bool backup = !arguments.has(kNoBackupOption.name);
    return saveChanges(path, n, changes, backup, context);
}

}  // namespace

int saveChanges(const std::string& path, int n, const Changes& changes, bool backup,
                Context& context) {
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
    // The save reads the names again through its own handle: the game may have removed a
    // team since this load, moving another into this place.
    request.loadedNames = loaded.names;
    request.checkEveryCounter = false;
    request.teamPositions = teams.positions;
    request.heldLock = lock.get();
    request.safetyCopy = backup;

    const auto result = teamfile::saveTeam(context.file, context.guards, request);
    if (!result.saved) throw Refusal(result.message);
    context.out << result.message << '\n';
    return exit_code::kDone;
}

namespace {

// Every option of `set`, in the order the help shows them.
std::vector<Option> setOptions() {
    std::vector<Option> options = {{.name = kNameOption, .values = "TEXT"},
                                   {.name = kWormOption,
                                    .values = "K TEXT",
                                    .repeats = true,
                                    .completes = Completion::WormNumber}};
    for (Counter c : teamfile::kCountersInWindowOrder) {
        options.push_back({.name = teamfile::counterField(c).option, .values = "V"});
    }
    options.push_back({.name = kRankOption, .values = "RANK", .completes = Completion::RankName});
    options.push_back(kFromOption);
    options.push_back(kNoBackupOption);
    return options;
}

std::vector<std::string> setHelp() {
    const std::string noBackup(kNoBackupOption.name), force(kForceOption.name);
    const std::string from(kFromOption.name);
    return {
        "Before its first write into a file, set copies the whole file to a numbered copy "
        "FILE.~N~ (in the user's own place when FILE's folder takes no new file), unless " +
            noBackup + " is given. The first copy ever made and the " +
            countInWords(teamfile::kNewestCopiesKept) +
            " newest are kept; backups lists them (number, time, path) and restore puts "
            "one back (the newest unless N is given), after copying the file as it is; a copy "
            "that is empty or holds no team is put back only with " +
            force + ".",
        "set " + from + " takes the object " + messages::showJson() +
            " prints for one team, or any part of it, from the file JSON or from standard "
            "input (-), as if its keys were options; options given beside it win. Its \"team\" "
            "key is not used (the team is N), and a rank of null leaves the rank as it is, as "
            "the window never writes no rank."};
}

}  // namespace

const Command& setCommand() {
    static const Command command{.name = "set",
                                 .operands = "FILE N",
                                 .options = setOptions(),
                                 .minOperands = 2,
                                 .maxOperands = 2,
                                 .run = set,
                                 .laterOperands = {Completion::TeamNumber},
                                 .help = setHelp(),
                                 .writes = true};
    return command;
}

}  // namespace cli
