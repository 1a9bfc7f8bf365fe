/*
 * Turns a command's team operands into a TeamChoice and checks its numbers against a scan.
 */
#include "cli/team_choice.h"

#include <algorithm>
#include <cctype>

#include "cli/messages.h"

namespace cli {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

int teamNumber(const std::string& text) {
    // Nine digits at most keep std::stoi within int: 999999999 fits in 32 bits.
    if (text.size() > 9 || !allDigits(text)) {
        throw UsageError(messages::notATeamNumber(text));
    }
    return std::stoi(text);
}

// With `all`, three teams give {1, 2, 3} and no teams give an empty list; otherwise the numbers
// come back as typed, order and duplicates kept.
std::vector<int> TeamChoice::in(const Teams& teams) const {
    if (all) {
        std::vector<int> every(teams.names.size());
        for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int>(i + 1);
        return every;
    }
    for (int n : numbers) {
        if (n < 1 || static_cast<std::size_t>(n) > teams.names.size()) {
            throw Refusal(messages::noSuchTeam(n));
        }
    }
    return numbers;
}

TeamChoice teamChoice(const std::vector<std::string>& operands) {
    TeamChoice choice;
    // The first operand is FILE and is skipped, so `operands` must hold at least it.
    const std::vector<std::string> asked(operands.begin() + 1, operands.end());
    if (asked.empty() || (asked.size() == 1 && asked[0] == kAllTeams)) {
        choice.all = true;
        return choice;
    }
    for (const std::string& text : asked) {
        // `all` among numbers, as in "2 all", is a usage error.
        if (text == kAllTeams) throw UsageError(std::string(messages::kAllStandsAlone));
        choice.numbers.push_back(teamNumber(text));
    }
    return choice;
}

}  // namespace cli
