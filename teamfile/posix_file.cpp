#include "posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io_error.h"

namespace teamfile {

namespace {

// Owner without write permission is this platform's read-only attribute. Root may
// write such a file anyway, so it is checked here rather than left to open().
// Anything but a regular file (a folder, a FIFO, a device) is refused as well:
// scanning a FIFO or an endless device would never end.
void refuseUnlessWritableRegularFile(const struct stat& st) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
        throw IoError(io_code::kAccessDenied);
    }
}

}  // namespace

PosixFile::~PosixFile() {
    if (fd_ >= 0) ::close(fd_);
}

void PosixFile::open(const std::string& path) {
    if (isOpen()) close();
    // Looked at before opening, so a device or FIFO is never even opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw ioErrorFromErrno(errno, path);
    refuseUnlessWritableRegularFile(st);

    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throw ioErrorFromErrno(errno, path);
    // The path may have been replaced between stat() and open(): judge what was opened.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw ioErrorFromErrno(err, path);
    }
    try {
        refuseUnlessWritableRegularFile(st);
    } catch (...) {
        ::close(fd);
        throw;
    }
    fd_ = fd;
    position_ = 0;
}

void PosixFile::requireOpen() const {
    if (fd_ < 0) throw ioErrorFromErrno(EBADF);
}

void PosixFile::seek(std::int64_t offset) {
    requireOpen();
    if (offset < 0) throw ioErrorFromErrno(EINVAL);
    position_ = offset;
}

Byte PosixFile::readByte() {
    requireOpen();
    Byte b = 0;
    ssize_t n;
    do {
        n = ::pread(fd_, &b, 1, position_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw ioErrorFromErrno(errno);
    if (n == 0) throw IoError(io_code::kReadBeyondEnd);
    ++position_;
    return b;
}

void PosixFile::writeByte(Byte b) {
    requireOpen();
    ssize_t n;
    do {
        n = ::pwrite(fd_, &b, 1, position_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw ioErrorFromErrno(errno);
    if (n == 0) throw IoError(io_code::kDiskFull);
    ++position_;
}

std::size_t PosixFile::readBlock(Byte* buffer, std::size_t capacity) {
    requireOpen();
    ssize_t n;
    do {
        n = ::pread(fd_, buffer, capacity, position_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw ioErrorFromErrno(errno);
    position_ += n;
    return static_cast<std::size_t>(n);
}

bool PosixFile::atEnd() {
    return position_ >= size();
}

std::int64_t PosixFile::size() {
    requireOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw ioErrorFromErrno(errno);
    return st.st_size;
}

void PosixFile::close() {
    requireOpen();
    const int fd = fd_;
    fd_ = -1;  // released even when close() reports an error
    if (::close(fd) != 0 && errno != EINTR) throw ioErrorFromErrno(errno);
}

}  // namespace teamfile
