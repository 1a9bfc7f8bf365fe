// The companion's own texts: what it says that the window never does. Texts shared with
// the window are in teamfile/text/messages.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/option.h"
#include "teamfile/copies/backups.h"
#include "teamfile/format/escaped_text.h"
#include "teamfile/format/fields.h"
#include "teamfile/text/messages.h"

namespace cli::messages {

inline constexpr std::string_view kProgram = "rostermill-cli";

// What the user typed, said back in quotes: a control character in it would drive the
// terminal the message is read in.
inline std::string quoted(std::string_view typed) {
    return "'" + teamfile::escapedText(typed) + "'";
}

// Refusals (exit status 1).
inline std::string noSuchTeam(int n) {
    return "No team " + std::to_string(n) + " in this file.";
}
// No copy N, or no copy at all when none was asked for by number.
inline std::string noSafetyCopy(const std::optional<teamfile::CopyNumber>& n) {
    if (!n) return "There is no safety copy of this file.";
    return "There is no safety copy " + n->digits + " of this file; backups lists them.";
}
// A copy that is no team file, refused by `restore`; `force` is the option that insists.
inline std::string notRestored(const std::string& why, std::string_view force) {
    return why + "; nothing was restored (" + std::string(force) + " restores it all the same).";
}

// Where `set --from -` reads the object from, as its refusals name it.
inline constexpr std::string_view kStandardInput = "standard input";
// What prints the object `set --from` takes.
inline std::string showJson() {
    return std::string(teamfile::messages::kShowJson);
}
static_assert(teamfile::messages::kShowJson.ends_with(kJsonOption.name),
              "the object's messages name the option that prints it");

// Where a team `carry` takes from is, as its refusals name it: "A.WWP team 2".
inline std::string carried(const std::string& path, int n) {
    return path + " team " + std::to_string(n);
}

// What `set` says when every value given is what the file holds already.
inline constexpr std::string_view kNothingToChange = "Nothing to change.";

// A note beside an empty listing, which is no failure.
inline constexpr std::string_view kNoTeamFound = "no team found.";

// What `find` says when it found no team file (exit status 1).
inline constexpr std::string_view kNoTeamFileFound =
    "No team file found where games and their Windows prefixes are kept.";

// What `restore` did.
inline std::string restored(const std::string& copy, const std::string& before) {
    return "Restored " + copy + "; the file as it was is in " + before + ".";
}

// Usage errors (exit status 64): one line, followed by a pointer to --help.
inline constexpr std::string_view kCommandNeeded = "a command is needed";
inline std::string unknownCommand(const std::string& name) {
    return "unknown command " + quoted(name);
}
inline std::string unknownOption(std::string_view name) {
    return "unknown option " + teamfile::escapedText(name);
}
inline std::string takesNoValue(std::string_view option) {
    return std::string(option) + " takes no value";
}
inline std::string needsAValue(std::string_view option) {
    return std::string(option) + " needs a value";
}
inline std::string takesOperands(std::string_view command, std::string_view operands) {
    if (operands.empty()) return std::string(command) + " takes no operand";
    return std::string(command) + " takes " + std::string(operands);
}
inline std::string notATeamNumber(const std::string& text) {
    return "N must be a team number from 1, not " + quoted(text);
}
inline constexpr std::string_view kAllStandsAlone = "all stands alone, without team numbers";
inline std::string notACopyNumber(const std::string& text) {
    return "N must be the number of a copy as backups lists it, not " + quoted(text);
}
inline std::string givenTwice(std::string_view option) {
    return std::string(option) + " may be given once only";
}
inline std::string notAWormNumber(std::string_view option, const std::string& text) {
    return std::string(option) + " takes K from 1 to " + std::to_string(teamfile::kWormCount) +
           ", not " + quoted(text);
}
inline std::string rankInPieces(std::string_view option, const std::string& rank) {
    return quoted(rank) + " is one rank: put it in quotes, as " + std::string(option) + " " +
           quoted(rank);
}
// Followed by the rank names instead of the pointer to --help.
inline std::string notARankName(const std::string& name) {
    return teamfile::messages::notARankName(name) + "; the ranks are:";
}
inline std::string tryHelp() {
    return "; try '" + std::string(kProgram) + " --help'";
}

// Output that cannot be written (exit status 2), followed by the system's cause.
inline constexpr std::string_view kCannotWriteOutput = "cannot write the output";

}  // namespace cli::messages
