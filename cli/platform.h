// What the companion's output depends on the operating system for; one file per platform
// (platform_posix.cpp, platform_win32.cpp), chosen by CMake.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace cli {

// `t` in the local time zone, safely from any thread.
std::tm localTime(std::time_t t);

// Whether a path in text output is escaped as names are: where a file name may hold a
// control character.
bool pathsAreEscaped();

// The per-user copy Windows keeps of a file under Program Files, which the game reads and
// writes instead, when there is one (cli/teams.h's teamFileInUse); never on POSIX.
std::optional<std::string> perUserCopyInUse(const std::string& path);
// Whether `path` is one Windows would give the game such a copy of; never on POSIX.
bool perUserCopyMayBeMade(const std::string& path);
// For a file the user may not write: that copy, made now where Windows would make one for
// the game (teamfile/win32/virtual_store.h); never on POSIX.
std::optional<std::string> perUserCopyMadeFor(const std::string& path);

}  // namespace cli
