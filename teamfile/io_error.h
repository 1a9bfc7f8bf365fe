// The error a failed team-file operation raises, with the code and message users see.
#pragma once

#include <stdexcept>
#include <string>

#include "user_error.h"

namespace teamfile {

namespace io_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
}  // namespace io_code

// "File not found", ..., or "I/O error N" for any code without a message of its own.
std::string ioErrorMessage(int code);

class IoError : public UserError {
  public:
    explicit IoError(int code) : IoError(code, ioErrorMessage(code)) {}
    IoError(int code, const std::string& message) : UserError(message), code_(code) {}
    int code() const noexcept { return code_; }

  private:
    int code_;
};

// Maps a POSIX errno from a failed call onto the user-facing codes above.
//   ENOENT in an existing folder       -> 2 "File not found"
//   ENOENT with a folder missing,
//   ENOTDIR (a path part is a file)    -> 3 "Invalid filename"
//   EMFILE, ENFILE                     -> 4 "Too many open files"
//   EACCES, EPERM, EROFS, EISDIR       -> 5 "File access denied"
//   ENOSPC, EFBIG                      -> 101 "Disk full"
//   anything else, errno N             -> N "I/O error N"
// `path` is only consulted for ENOENT, to tell a missing file from a missing folder.
// An unmapped errno keeps the "I/O error N" text even where N equals one of the codes
// above (EIO is 5), so the message always names the real cause.
IoError ioErrorFromErrno(int err, const std::string& path = {});

}  // namespace teamfile
