#include "teamfile/posix/open_team_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "teamfile/posix/errno_error.h"

namespace teamfile {

namespace {

// Owner without write permission is this platform's read-only attribute. Root may
// write such a file anyway, so it is checked here rather than left to open().
// Anything but a regular file (a folder, a FIFO, a device) is refused as well:
// scanning a FIFO or an endless device would never end.
void refuseUnlessUsableRegularFile(const struct stat& st, Access access) {
    if (!S_ISREG(st.st_mode) || (access == Access::kReadWrite && (st.st_mode & S_IWUSR) == 0)) {
        throw IoError(io_code::kAccessDenied);
    }
}

}  // namespace

int openTeamFile(const std::string& path, Access access) {
    // Looked at before opening, so a device or FIFO is never even opened.
    // A link, looked at itself, is no regular file.
    const bool copy = access == Access::kSafetyCopy;
    struct stat st {};
    if ((copy ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) != 0) {
        throw ioErrorFromErrno(errno, path);
    }
    refuseUnlessUsableRegularFile(st, access);

    const int mode = access == Access::kReadWrite ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (copy ? O_NOFOLLOW : 0));
    if (fd < 0 && errno == ELOOP) throw IoError(io_code::kAccessDenied);
    if (fd < 0) throw ioErrorFromErrno(errno, path);
    // The path may have been replaced between stat() and open(): judge what was opened.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw ioErrorFromErrno(err, path);
    }
    try {
        refuseUnlessUsableRegularFile(st, access);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

bool sameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace teamfile
