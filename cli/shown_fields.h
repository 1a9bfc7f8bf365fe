// A loaded team's fields as `show` prints them, by their row in teamfile::kFields: names
// as UTF-8, counters in decimal, the rank by its name or none. `diff` prints the same.
#pragma once

#include <cstddef>
#include <string>

#include "teamfile/operations/shown_team.h"

namespace cli {

// In a line of text: as the window's Safety Copies dialog says it too.
using teamfile::fieldText;
// As a JSON value: names as strings, counters as numbers, no rank null.
std::string fieldJson(const teamfile::ShownTeam& team, std::size_t field);

}  // namespace cli
