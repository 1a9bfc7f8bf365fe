// A loaded team's fields as text, by their row in kFields: names as UTF-8, counters in
// decimal, the rank by its name or none. The companion's `show` and `diff` print them, and
// a team carried as JSON is written with them.
#pragma once

#include <cstddef>
#include <string>

#include "teamfile/operations/shown_team.h"

namespace teamfile {

// In a line of text: names escaped (escapedText), no rank an empty text.
std::string fieldText(const ShownTeam& team, std::size_t field);
// As a JSON value: names as strings, counters as numbers, no rank null.
std::string fieldJson(const ShownTeam& team, std::size_t field);

}  // namespace teamfile
