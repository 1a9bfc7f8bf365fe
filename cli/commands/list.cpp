// `list FILE [N...|all] [--json]`: each team's number, position and name.
#include <ostream>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/output_text.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/escaped_text.h"

namespace cli {

namespace {

int list(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const TeamChoice choice = teamChoice(arguments.operands);
    const Teams teams = scan(context, path, teamfile::Access::kReadOnly);
    const std::vector<int> numbers = choice.in(teams);
    const bool json = arguments.has(kJsonOption.name);
    noteWhenNoTeam(context, path, teams.names.size());
    if (json) context.out << '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        const std::string name = shownName(teams.names[static_cast<std::size_t>(n - 1)]);
        if (json) {
            context.out << (i > 0 ? ", " : "") << "{\"team\": " << n
                        << ", \"position\": " << positionOf(teams, n)
                        << ", \"name\": " << jsonString(name) << '}';
        } else {
            context.out << n << '\t' << positionOf(teams, n) << '\t' << teamfile::escapedText(name)
                        << '\n';
        }
    }
    if (json) context.out << "]\n";
    return exit_code::kDone;
}

}  // namespace

const Command& listCommand() {
    static const Command command{.name = "list",
                                 .operands = "FILE [N...|all]",
                                 .options = {kJsonOption},
                                 .minOperands = 1,
                                 .maxOperands = kAnyNumber,
                                 .run = list,
                                 .laterOperands = {Completion::TeamNumber, Completion::AllTeams}};
    return command;
}

}  // namespace cli
