// The error table's codes for a failed POSIX call.
#pragma once

#include <cerrno>
#include <string>

#include "teamfile/access/io_error.h"

namespace teamfile {

// Maps a POSIX errno from a failed call onto the user-facing codes of io_error.h.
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

// Makes a system call again for as long as a signal interrupts it; returns its result.
template <typename Call>
auto retryInterrupted(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

}  // namespace teamfile
