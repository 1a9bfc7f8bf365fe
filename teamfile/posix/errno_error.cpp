/*
 * Converts a failed POSIX call's errno into the program's IoError codes. It looks at the file
 * system only to tell a missing file from a missing folder.
 */
#include "teamfile/posix/errno_error.h"

#include <sys/stat.h>

#include <cerrno>

#include "teamfile/text/messages.h"
#include "teamfile/access/paths.h"

namespace teamfile {

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder; any stat failure counts
// as no folder.
bool parentFolderExists(const std::string& path) {
    const std::string folder = paths::folderOf(path, paths::PathStyle::kPosix);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

IoError ioErrorFromErrno(int err, const std::string& path) {
    switch (err) {
        case ENOENT:
            // A missing parent means the path could not name a file at all, so it is reported as a
            // bad filename.
            return IoError(parentFolderExists(path) ? io_code::kFileNotFound
                                                    : io_code::kInvalidFilename);
        case ENOTDIR:
            return IoError(io_code::kInvalidFilename);
        case EMFILE:
        case ENFILE:
            return IoError(io_code::kTooManyOpenFiles);
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return IoError(io_code::kAccessDenied);
        case ENOSPC:
        case EFBIG:
            return IoError(io_code::kDiskFull);
        default:
            return IoError(err, messages::ioErrorNumbered(err));
    }
}

}  // namespace teamfile
