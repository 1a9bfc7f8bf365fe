// `list FILE [N...|all] [--json]`: each team's number, position and name.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/output_text.h"
#include "cli/team_choice.h"
#include "cli/teams.h"
#include "teamfile/exchange/json_string.h"
#include "teamfile/format/escaped_text.h"

namespace cli {

namespace {

// One team as a line shows it.
struct Listed {
    // The number is 1-based, because the name is read at teams.names[n - 1].
    int number;
    std::int32_t position;
    std::string name;  // as the window lists it
};

// The line's columns, from the left, and the JSON object's keys in the same order: both
// outputs come from here.
struct Column {
    // This is the JSON key; the text output uses no key, only the column's place.
    std::string_view key;
    // Plain function pointers, so the captureless lambdas in kColumns can fill them and the array
    // stays constexpr.
    std::string (*text)(const Listed& team);
    std::string (*json)(const Listed& team);
};

// A team numbered 3 at position 12 shows as "3", a tab, "12", a tab and the name. Only the name
// column differs between the outputs: escaped text for lines, a JSON string for objects.
constexpr std::array kColumns = {
    Column{.key = "team",
           .text = [](const Listed& team) { return std::to_string(team.number); },
           .json = [](const Listed& team) { return std::to_string(team.number); }},
    Column{.key = "position",
           .text = [](const Listed& team) { return std::to_string(team.position); },
           .json = [](const Listed& team) { return std::to_string(team.position); }},
    Column{.key = "name",
           .text = [](const Listed& team) { return teamfile::escapedText(team.name); },
           .json = [](const Listed& team) { return teamfile::jsonString(team.name); }},
};

// The team choice is read from the operands and resolved against the read-only scan into team
// numbers. noteWhenNoTeam is then given the count of names before anything is written.
int list(const Arguments& arguments, Context& context) {
    const std::string& path = arguments.operands[0];
    const TeamChoice choice = teamChoice(arguments.operands);
    const Teams teams = scan(context, path, teamfile::Access::kReadOnly);
    const std::vector<int> numbers = choice.in(teams);
    const bool json = arguments.has(kJsonOption.name);
    noteWhenNoTeam(context, path, teams.names.size());
    if (json) context.out << '[';
    // Each team's position comes from positionOf, and its name as shownName gives it.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        const Listed team{.number = n,
                          .position = positionOf(teams, n),
                          .name = shownName(teams.names[static_cast<std::size_t>(n - 1)])};
        // ", " goes before every object but the first, giving [{...}, {...}] for two teams.
        if (json) context.out << (i > 0 ? ", " : "") << '{';
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            if (json) {
                context.out << (c > 0 ? ", " : "") << teamfile::jsonString(std::string(kColumns[c].key))
                            << ": " << kColumns[c].json(team);
            } else {
                // Tabs go only between columns, so no line ends with a tab.
                context.out << (c > 0 ? "\t" : "") << kColumns[c].text(team);
            }
        }
        context.out << (json ? "}" : "\n");
    }
    if (json) context.out << "]\n";
    // With no team chosen, JSON prints "[]" and a newline, text prints nothing, and the exit is
    // still kDone.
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
