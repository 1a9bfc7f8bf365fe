// Two states of a team file compared team by team and field by field: a safety copy and
// the file now, or any two team files. The companion prints the changes with their values;
// the window says them in a player's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "teamfile/access/file_access.h"
#include "teamfile/operations/shown_team.h"

namespace teamfile {

// One file's listed teams, each loaded whole, in file order, and every byte it held.
struct FileTeams {
    std::string path;
    std::vector<std::int32_t> positions;
    std::vector<ShownTeam> teams;
    std::vector<Byte> bytes;
};

// Reads without the lock, so a comparison never makes a save wait. A file with no team
// marker at all is no team file (FileError); one whose markers list no team has none. A
// load the file refuses is a FileError with the refusal; file failures raise as a scan
// and a load raise them.
FileTeams readTeams(FileAccess& file, const std::string& path, Access access);

// A team that differs: on both sides with the fields that differ, or on one side only.
struct TeamChange {
    int number;                 // in the new file, or the old one for a team gone
    const ShownTeam* before;    // nothing: only in the new file
    const ShownTeam* after;     // nothing: only in the old file
    std::vector<std::size_t> fields;  // rows of kFields, when on both sides
    const ShownTeam& named() const { return after != nullptr ? *after : *before; }
};

// The teams that differ, in file order; teams are matched by their position in the files.
// The changes point into both sides, which must outlive them.
std::vector<TeamChange> teamChanges(const FileTeams& before, const FileTeams& after);

// Whether the two files hold the same bytes. Teams whose fields all agree may still differ
// in bytes no field shows (the header, a name's bytes after its zero, the two bytes of one
// rank, whatever follows the last team), and a restore writes every byte.
bool sameBytes(const FileTeams& before, const FileTeams& after);

// A comparison of a safety copy (before) with the file now (after): for a team on both
// sides a line per field that differs, in window order, with the value now and the value
// a restore puts back, "Red Squadron, Worm 3: Zoë → Ash" (the team's name now, kPlayerWords,
// the values as fieldText writes them, "(none)" for an empty one); a team on one side
// only is "Red Squadron: only in the copy" or "...: only now". A team without a name is
// "Team N", and a name's control characters are escaped (escapedText). No team that
// differs is the one line "Same as now", or, when the bytes differ all the same
// (`sameBytes` false), "Same teams; other bytes of the file differ".
std::vector<std::string> inPlayerWords(const std::vector<TeamChange>& changes, bool sameBytes);

}  // namespace teamfile
