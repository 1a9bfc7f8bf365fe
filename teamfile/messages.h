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

// An error is shown with a full stop added when its last character sorts above "."
// in byte order: "File not found" gains one, "Disk full." or "...!" do not.
std::string withFullStop(std::string_view message);

}  // namespace teamfile::messages
