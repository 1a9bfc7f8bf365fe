/*
 * Turns a user-facing I/O code into its message; any code besides the six named ones falls back to
 * its number.
 */
#include "io_error.h"

namespace teamfile {

std::string ioErrorMessage(int code) {
    switch (code) {
        case io_code::kFileNotFound:
            return "File not found";
        case io_code::kInvalidFilename:
            return "Invalid filename";
        case io_code::kTooManyOpenFiles:
            return "Too many open files";
        case io_code::kAccessDenied:
            return "File access denied";
        case io_code::kReadBeyondEnd:
            return "Read beyond end of file";
        case io_code::kDiskFull:
            return "Disk full";
        // For example, -1 gives "I/O error -1".
        default:
            return "I/O error " + std::to_string(code);
    }
}

}  // namespace teamfile
