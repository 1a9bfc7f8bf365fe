/*
 * Reads team files for the commands through the shared context.file: scanning them into a Teams
 * receiver, choosing which file a command works on, and loading one team, with a load the file
 * refuses turned into a Refusal. The team number a command is given is turned into a position by
 * positionOf before load takes it.
 */
#include "cli/teams.h"

#include <ostream>

#include "cli/messages.h"
#include "cli/output_text.h"
#include "cli/platform.h"
#include "teamfile/access/io_error.h"
#include "teamfile/operations/load.h"
#include "teamfile/text/messages.h"

namespace cli {

Teams scan(Context& context, const std::string& path, teamfile::Access access) {
    Teams teams;
    teamfile::scanTeamFile(context.file, path, teams, access);
    return teams;
}

namespace {

// Whether an open of `path` to write is refused as "File access denied"; any other failure
// is the command's own to say.
bool writingDenied(Context& context, const std::string& path) {
    // The open to write is only a test: CloseOnExit closes the file again whether the open
    // succeeds or throws.
    try {
        teamfile::CloseOnExit closing(context.file);
        context.file.open(path, teamfile::Access::kReadWrite);
    } catch (const teamfile::IoError& e) {
        return e.code() == teamfile::io_code::kAccessDenied;
    }
    return false;
}

}  // namespace

// An existing per-user copy is used and said first, even when the command only reads; a copy is
// made only for a writing command, on a path that may get one, whose write open is denied. When
// none can be made, `path` itself comes back and the command meets the denial.
std::string teamFileInUse(Context& context, const std::string& path, bool writes) {
    if (const auto copy = perUserCopyInUse(path)) {
        context.err << withProgram(teamfile::messages::usingPerUserCopy(*copy, path));
        return *copy;
    }
    if (!writes || !perUserCopyMayBeMade(path) || !writingDenied(context, path)) return path;
    const auto made = perUserCopyMadeFor(path);
    if (!made) return path;
    context.err << withProgram(teamfile::messages::usingNewPerUserCopy(*made, path));
    return *made;
}

// An IoError from the open goes to the caller; CloseOnExit closes the file if anything throws.
void requireFile(Context& context, const std::string& path) {
    teamfile::CloseOnExit closing(context.file);
    context.file.open(path, teamfile::Access::kReadOnly);
    context.file.close();
}

void noteWhenNoTeam(Context& context, const std::string& path, std::size_t teamsListed) {
    if (teamsListed == 0) {
        context.err << withProgram(pathField(path) + ": " + std::string(messages::kNoTeamFound));
    }
}

// Team 1 is at positions[0]; this does no bounds check.
std::int32_t positionOf(const Teams& teams, int n) {
    return teams.positions[static_cast<std::size_t>(n - 1)];
}

teamfile::ShownTeam load(Context& context, const std::string& path, std::int32_t position,
                         teamfile::Access access) {
    teamfile::ShownTeam team;
    const auto result = teamfile::loadTeam(context.file, path, position, team, access);
    // The refusal's text is the message loadTeam gave.
    if (!result.loaded) throw Refusal(result.message);
    return team;
}

}  // namespace cli
