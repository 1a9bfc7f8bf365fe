// Ctrl-C, Ctrl-Break and the console window's close button kept waiting while a save or a
// restore writes, so it is never cut off between two fields.
#pragma once

#include <memory>

#include "teamfile/access/file_guards.h"

namespace teamfile::win32 {

// While held, an interruption is remembered instead of ending the process. When the hold
// ends it ends the process as the default handling would have.
std::unique_ptr<Hold> holdConsoleInterruptions();

}  // namespace teamfile::win32
