// A loaded team's fields as JSON values, by their row in kFields: names as UTF-8, counters
// in decimal, the rank by its name or none; the same fields in a line of text are
// fieldText's (shown_team.h). A team carried as JSON is written with them.
#pragma once

#include <cstddef>
#include <string>

#include "teamfile/operations/shown_team.h"

namespace teamfile {

// As a JSON value: names as strings, counters as numbers, no rank null.
std::string fieldJson(const ShownTeam& team, std::size_t field);

}  // namespace teamfile
