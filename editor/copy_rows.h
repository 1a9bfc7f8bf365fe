// What the Safety Copies dialog lists: every safety copy of the file open, with what
// differs between it and the file now.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "face.h"
#include "teamfile/access/file_access.h"

namespace editor {

// The copies of the team file at `path` from both places (teamfile::listBackups), newest
// first. Both files are only read, without the lock, so listing never makes a save wait;
// a side that cannot be read gives its row the failure instead of differences. A folder
// of copies that cannot be listed raises SafetyCopyError. Each row's time is said by
// `timeText` (the window's Face::timeText); two rows whose times read the same each say
// their copy's number too, so no two rows look alike.
std::vector<CopyRow> copyRows(
    teamfile::FileAccess& file, const std::string& path,
    const std::function<std::string(std::chrono::system_clock::time_point)>& timeText);

}  // namespace editor
