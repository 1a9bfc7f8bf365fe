// What the companion's output depends on the operating system for; one file per platform
// (platform_posix.cpp, platform_win32.cpp), chosen by CMake.
#pragma once

#include <ctime>

namespace cli {

// `t` in the local time zone, safely from any thread.
std::tm localTime(std::time_t t);

// Whether a path in text output is escaped as names are: where a file name may hold a
// control character.
bool pathsAreEscaped();

}  // namespace cli
