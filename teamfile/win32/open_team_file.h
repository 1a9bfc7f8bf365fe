// Opening the team file and telling whether a path still names it: what the file access
// and the lock both do before they hold a handle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "teamfile/access/file_access.h"
#include "teamfile/win32/unique_handle.h"

namespace teamfile::win32 {

// A request's place in the file: `offset` as OVERLAPPED gives it.
OVERLAPPED at(std::int64_t offset);

// An existing file opened for reading and writing, with the sharing given. Anything but a
// file on a disk (a console, a pipe, a device name such as CON) is refused like a folder:
// scanning an endless device would never end. Windows itself refuses to open a file with
// the read-only attribute for writing; the attribute is checked here too, for the file
// systems that leave that to the program (Wine's, for root).
UniqueHandle openExisting(const std::string& path, DWORD sharing,
                          Access access = Access::kReadWrite);

// True while `path` names the file the handle holds.
bool sameFile(HANDLE held, const std::string& path);

}  // namespace teamfile::win32
