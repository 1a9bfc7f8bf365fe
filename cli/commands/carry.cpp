// `carry FROM N TO M [--no-backup]`: team N of one team file written into team M of
// another, or of the same, as `show --json` of it handed to `set --from` would write it.
#include <string>
#include <vector>

#include "cli/changes.h"
#include "cli/commands/commands.h"
#include "cli/messages.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/exchange/team_json.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/text/user_error.h"

namespace cli {

namespace {

// With two files, each side's failures and refusals name its own file ("No team 7 in this
// file." would not say which); run would name the first operand's.
template <typename Work>
auto naming(const std::string& path, Work work) {
    try {
        return work();
    } catch (const Refusal& e) {
        throw Refusal(path + ": " + e.what());
    } catch (const teamfile::FileError&) {
        throw teamfile::UserError(path + ": " + teamfile::failureText());
    }
}

// Team n of `path` as `show --json` prints it, read only.
std::string teamObject(Context& context, const std::string& path, int n) {
    return naming(path, [&] {
        const Teams teams = scan(context, path, teamfile::Access::kReadOnly);
        const std::int32_t position = positionOf(teams, TeamChoice{{n}, false}.in(teams)[0]);
        return teamfile::teamJson(load(context, path, position, teamfile::Access::kReadOnly));
    });
}

int carry(const Arguments& arguments, Context& context) {
    const std::string& from = arguments.operands[0];
    const int n = teamNumber(arguments.operands[1]);
    const int m = teamNumber(arguments.operands[3]);
    const std::string to = teamFileInUse(context, arguments.operands[2]);
    const bool backup = !arguments.has(kNoBackupOption.name);
    // Through the object, so that what is carried is checked as set --from checks it.
    const Changes changes =
        teamfile::teamValuesFromJson(teamObject(context, from, n), messages::carried(from, n));
    return naming(to, [&] { return saveChanges(to, m, changes, backup, context); });
}

std::vector<std::string> carryHelp() {
    return {"carry writes team N of FROM into team M of TO, which may be the same file, as " +
            messages::showJson() +
            " of team N given to set --from would write it: with its "
            "checks and refusals, the lock and the safety copy of TO (unless " +
            std::string(kNoBackupOption.name) +
            " is given), and only the fields whose bytes differ. A rank byte that names no "
            "rank leaves TO's rank as it is."};
}

}  // namespace

const Command& carryCommand() {
    static const Command command{
        .name = "carry",
        .operands = "FROM N TO M",
        .options = {kNoBackupOption},
        .minOperands = 4,
        .maxOperands = 4,
        .run = carry,
        .operandTurns = {{.position = 1, .of = 0, .completes = Completion::TeamNumber},
                         {.position = 2, .of = 0, .completes = Completion::File},
                         {.position = 3, .of = 2, .completes = Completion::TeamNumber}},
        .help = carryHelp()};
    return command;
}

}  // namespace cli
