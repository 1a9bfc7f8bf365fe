// A team file as the companion reads it: the teams a scan finds, and one team loaded as
// the window would show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/command.h"
#include "teamfile/operations/scan.h"
#include "teamfile/operations/shown_team.h"

namespace cli {

// What the window's team list and table would hold after a scan.
struct Teams : teamfile::ScanReceiver {
    std::vector<std::int32_t> positions;
    std::vector<std::string> names;  // 15-byte fields of the listed teams
    void scanStarted() override {}
    void markerFound(std::int32_t p) override { positions.push_back(p); }
    void teamListed(const std::string& field) override { names.push_back(field); }
};

Teams scan(Context& context, const std::string& path, teamfile::Access access);

// The file to work on for the team file named `path`: on Windows the per-user copy the game
// uses when it has one (said once on the error stream, naming both), else `path` itself.
// For a command that `writes`, a file under Program Files that the user may not open to
// write and that has no such copy gets one made now, as the game would, and said so.
std::string teamFileInUse(Context& context, const std::string& path, bool writes = false);

// Opens `path` for reading and closes it again, so that a file that is not there is said
// as a scan says it ("File not found."), not as a file without safety copies.
void requireFile(Context& context, const std::string& path);

// Nothing listed is an answer for a script, not a failure; a person is told on the error
// stream that the file named holds no team.
void noteWhenNoTeam(Context& context, const std::string& path, std::size_t teamsListed);

// Team n, counted from 1, checked against the scan by the caller.
std::int32_t positionOf(const Teams& teams, int n);

// The team at `position`; a load the file refuses is a Refusal.
teamfile::ShownTeam load(Context& context, const std::string& path, std::int32_t position,
                         teamfile::Access access);

}  // namespace cli
