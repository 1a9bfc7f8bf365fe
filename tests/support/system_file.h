// The platform's FileAccess, for the tests that run on every platform.
#pragma once

#ifdef _WIN32
#include "teamfile/win32/win32_file.h"
#else
#include "teamfile/posix/posix_file.h"
#endif

namespace rmtest {

#ifdef _WIN32
using SystemFile = teamfile::Win32File;
#else
using SystemFile = teamfile::PosixFile;
#endif

}  // namespace rmtest
