// Opening the team file and telling whether a path still names it: what the file access
// and the lock both do before they hold a descriptor.
#pragma once

#include <string>

#include "teamfile/access/file_access.h"

namespace teamfile {

// An existing regular file opened as `access` asks; the descriptor, closed on exec.
int openTeamFile(const std::string& path, Access access = Access::kReadWrite);

// True while `path` names the file the descriptor holds.
bool sameFile(int fd, const std::string& path);

}  // namespace teamfile
