// A team carried as text: the object the companion's `show --json` prints for one team,
// which a window also copies and exports, read back with the checks typing gets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "teamfile/exchange/team_values.h"
#include "teamfile/operations/shown_team.h"

namespace teamfile {

// A team's object is a few hundred bytes; a text far larger was handed over by mistake.
inline constexpr std::size_t kLargestTeamObject = 1 << 20;

// The fields the object in `text` gives, by the keys of kFields, any part of them. "team"
// is taken (a number) and not used; a rank of null leaves the rank as it is, as the window
// never writes no rank. The keys of the fields in `givenElsewhere` are checked for their
// kind only, and their values not taken. Counters are checked for their length only, so
// that checkCounters can follow whatever else is given. Raises UserError naming `where`
// (and the key) for text that is no team's object or is larger than kLargestTeamObject,
// ValueRefused for a value no box takes, UnknownRank for a rank's name.
TeamValues teamValuesFromJson(std::string_view text, const std::string& where,
                              const FieldRows& givenElsewhere = {});

// The same for a whole team, as pasted or imported: every field's key must be there (a
// missing one is a UserError) and every counter is checked as well (checkCounters).
TeamValues readTeamJson(std::string_view text, const std::string& where);

// One team's object, every field of kFields in its order; with `number`, "team" first.
std::string teamJson(const ShownTeam& team, std::optional<int> number = std::nullopt);

}  // namespace teamfile
