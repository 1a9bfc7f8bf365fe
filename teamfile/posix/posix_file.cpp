#include "teamfile/posix/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include "teamfile/posix/errno_error.h"
#include "teamfile/posix/file_events.h"
#include "teamfile/posix/open_team_file.h"
#include "teamfile/posix/stat_state.h"

namespace teamfile {

void PosixFile::prepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            // open() returns the lowest free number: this one.
            ::open("/dev/null", O_RDONLY);
        }
    }
}

PosixFile::~PosixFile() {
    if (fd_ >= 0) ::close(fd_);
}

void PosixFile::open(const std::string& path, Access access) {
    if (isOpen()) close();
    fd_ = openTeamFile(path, access);
    path_ = path;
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
    const ssize_t n = retryInterrupted([&] { return ::pread(fd_, &b, 1, position_); });
    if (n < 0) throw ioErrorFromErrno(errno);
    if (n == 0) throw IoError(io_code::kReadBeyondEnd);
    ++position_;
    return b;
}

void PosixFile::write(const Byte* data, std::size_t size) {
    requireOpen();
    const ssize_t n = retryInterrupted([&] { return ::pwrite(fd_, data, size, position_); });
    if (n < 0) throw ioErrorFromErrno(errno);
    if (fileEvents != nullptr)
        fileEvents->wrote(path_, position_, data, static_cast<std::size_t>(n));
    position_ += n;
    if (static_cast<std::size_t>(n) < size) throw IoError(io_code::kDiskFull);
}

void PosixFile::truncate(std::int64_t size) {
    requireOpen();
    const int result = retryInterrupted([&] { return ::ftruncate(fd_, size); });
    if (result != 0) throw ioErrorFromErrno(errno);
    if (fileEvents != nullptr) fileEvents->truncated(path_, size);
}

void PosixFile::reserve(std::int64_t size) {
    requireOpen();
    if (retryInterrupted([&] { return ::fallocate(fd_, 0, 0, size); }) != 0) {
        // A file system that cannot take room ahead keeps the size alone.
        if (errno != EOPNOTSUPP) throw ioErrorFromErrno(errno);
        if (retryInterrupted([&] { return ::ftruncate(fd_, size); }) != 0) throw ioErrorFromErrno(errno);
    }
    if (fileEvents != nullptr) fileEvents->reserved(path_, size);
}

void PosixFile::flush() {
    requireOpen();
    if (retryInterrupted([&] { return ::fsync(fd_); }) != 0) throw ioErrorFromErrno(errno);
    if (fileEvents != nullptr) fileEvents->synced(path_);
}

std::size_t PosixFile::readBlock(Byte* buffer, std::size_t capacity) {
    requireOpen();
    const ssize_t n = retryInterrupted([&] { return ::pread(fd_, buffer, capacity, position_); });
    if (n < 0) throw ioErrorFromErrno(errno);
    position_ += n;
    return static_cast<std::size_t>(n);
}

std::int64_t PosixFile::size() {
    requireOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw ioErrorFromErrno(errno);
    return st.st_size;
}

FileState PosixFile::state() {
    requireOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw ioErrorFromErrno(errno);
    return stateFrom(st);
}

bool PosixFile::isNamedBy(const std::string& path) {
    requireOpen();
    return sameFile(fd_, path);
}

std::optional<std::string> PosixFile::nameNow() {
    requireOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0) return std::nullopt;
    // Linux keeps the name each descriptor was last reached by, renames followed.
    // Linux tells the name the descriptor was last reached by, renames followed; once
    // another file takes that name it tells the old one with " (deleted)", though the file
    // may live on under another: a name that does not lead to the file is none to give.
    std::array<char, 4096> name{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    const ssize_t n = ::readlink(link.c_str(), name.data(), name.size());
    if (n > 0 && static_cast<std::size_t>(n) < name.size()) {
        const std::string path(name.data(), static_cast<std::size_t>(n));
        if (sameFile(fd_, path)) return path;
    }
    return std::string();
}

void PosixFile::close() {
    requireOpen();
    const int fd = fd_;
    fd_ = -1;  // released even when close() reports an error
    if (::close(fd) != 0 && errno != EINTR) throw ioErrorFromErrno(errno);
}

}  // namespace teamfile
