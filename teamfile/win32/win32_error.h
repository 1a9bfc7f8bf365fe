// The error table's codes for a failed Windows call.
#pragma once

#include <string>

#include "teamfile/access/io_error.h"

namespace teamfile::win32 {

// Windows' own codes 2, 3, 4 and 5 are the table's rows as they stand; end of file is 100
// and a full disk 101; any other code N is "I/O error N" (a file another program holds
// without sharing gives 32).
IoError ioErrorFromWin32(unsigned long err);

// The system's own wording of `err`, for messages that name a cause in a sentence.
std::string systemMessage(unsigned long err);

}  // namespace teamfile::win32
