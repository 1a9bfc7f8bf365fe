// The texts the editor shows, shared by every front end.
#pragma once

#include <string>
#include <string_view>

namespace teamfile::messages {

inline constexpr std::string_view kTeamSaved = "Team saved!";
inline constexpr std::string_view kCounterTooLarge =
    "Numerical values must be less than 15.000.000!";
inline constexpr std::string_view kCounterNegative = "Numerical values must not be negative!";
inline constexpr std::string_view kChooseTeamFirst = "Choose a team first!";
inline constexpr std::string_view kRecordPastEnd = "Team record runs past the end of the file!";
inline constexpr std::string_view kFileChangedSinceScan =
    "The team file has changed since it was scanned!";
inline constexpr std::string_view kTeamNotLoaded =
    "The team has not been loaded completely; choose it again before saving!";
inline constexpr std::string_view kOverlapsAnotherTeam =
    "This team's record overlaps the marker of another team; saving it would destroy "
    "that team!";
inline constexpr std::string_view kFileBusy =
    "The team file is being saved by another Rostermill; nothing was written, try again";

// An error is shown with a full stop added when its last character sorts above "."
// in byte order: "File not found" gains one, "Disk full." or "...!" do not.
std::string withFullStop(std::string_view message);

}  // namespace teamfile::messages
