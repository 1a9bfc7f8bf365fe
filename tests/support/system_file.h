// The platform's FileAccess and FileGuards, for the tests that run on every platform.
#pragma once

#ifdef _WIN32
#include "teamfile/win32/win32_file.h"
#include "teamfile/win32/win32_guards.h"
#else
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#endif

namespace rmtest {

#ifdef _WIN32
using SystemFile = teamfile::Win32File;
using SystemGuards = teamfile::Win32Guards;
#else
using SystemFile = teamfile::PosixFile;
using SystemGuards = teamfile::PosixGuards;
#endif

}  // namespace rmtest
