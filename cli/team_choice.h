// The teams a command's operands ask for: numbers counted from 1, or `all` alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/teams.h"

namespace cli {

// The operand that stands for every team.
inline constexpr std::string_view kAllTeams = "all";

// Decimal digits and nothing else: a number as typed, where a word could also be a name.
bool allDigits(std::string_view text);

// A team number as typed; anything but 1 to 9 digits is a usage error.
int teamNumber(const std::string& text);

struct TeamChoice {
    std::vector<int> numbers;
    bool all = false;

    // Several teams are printed each with its number; one asked for by number is not.
    bool several() const { return all || numbers.size() > 1; }

    // The numbers of the teams, checked against the scan before anything is printed: a
    // number the file has no team for is a Refusal.
    std::vector<int> in(const Teams& teams) const;
};

// From the operands after FILE; none at all stands for `all`.
TeamChoice teamChoice(const std::vector<std::string>& operands);

}  // namespace cli
