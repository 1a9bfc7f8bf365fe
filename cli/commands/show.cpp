// `show FILE N...|all [--json]`: every field of the teams, as the window loads them.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/exchange/shown_fields.h"
#include "teamfile/exchange/team_json.h"
#include "teamfile/format/fields.h"
#include "teamfile/operations/shown_team.h"

namespace cli {

namespace {

// KEY<TAB>VALUE lines; with `number`, a "team" line comes first.
void showText(std::ostream& out, const teamfile::ShownTeam& team, std::optional<int> number) {
    if (number) out << "team\t" << *number << '\n';
    for (std::size_t f = 0; f < teamfile::kFields.size(); ++f) {
        out << teamfile::kFields[f].key << '\t' << teamfile::fieldText(team, f) << '\n';
    }
}

int show(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const TeamChoice choice = teamChoice(arguments.operands);
    const Teams teams = scan(context, path, teamfile::Access::kReadOnly);
    const std::vector<int> numbers = choice.in(teams);
    const bool json = arguments.has(kJsonOption.name);
    const bool several = choice.several();

    // A JSON array or blank-line-separated blocks for several teams; one object or block
    // for a single team asked for by number.
    if (json && several) context.out << '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const teamfile::ShownTeam team =
            load(context, path, positionOf(teams, numbers[i]), teamfile::Access::kReadOnly);
        const auto number = several ? std::optional<int>(numbers[i]) : std::nullopt;
        if (json) {
            if (i > 0) context.out << ", ";
            context.out << teamfile::teamJson(team, number);
        } else {
            if (i > 0) context.out << '\n';
            showText(context.out, team, number);
        }
    }
    if (json && several) context.out << ']';
    if (json) context.out << '\n';
    return exit_code::kDone;
}

}  // namespace

const Command& showCommand() {
    static const Command command{.name = "show",
                                 .operands = "FILE N...|all",
                                 .options = {kJsonOption},
                                 .minOperands = 2,
                                 .maxOperands = kAnyNumber,
                                 .run = show,
                                 .laterOperands = {Completion::TeamNumber, Completion::AllTeams}};
    return command;
}

}  // namespace cli
