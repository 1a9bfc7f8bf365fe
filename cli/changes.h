// What a `set` is asked to change, from its options and from the JSON object `--from`
// names, each value checked as the window's boxes would check typing and named in a
// refusal as the user gave it: "--played", or "team.json: played".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "teamfile/exchange/team_values.h"

namespace cli {

using Changes = teamfile::TeamValues;

// The options that name a field, and the keys of the object `from` names (a file, or
// standard input for "-") wherever no option gives the same field. A key of that object
// is one `show --json` prints; "team" is taken and not used (the team is N), a rank of
// null leaves the rank as it is. Raises what the same option would (teamfile::ValueRefused,
// UsageError, a conversion's UserError), and UsageError for two options naming one field;
// an object that cannot be read or is no team's raises UserError naming where.
Changes changesFrom(const std::vector<GivenOption>& fieldOptions,
                    const std::optional<std::string>& from, Context& context);

// The counters given, checked after every other value so that each refusal names the
// option or key it came from.
using teamfile::checkCounters;

}  // namespace cli
