#include "teamfile/posix/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "teamfile/posix/errno_error.h"
#include "teamfile/posix/file_events.h"
#include "teamfile/posix/interruptions.h"
#include "teamfile/posix/stat_state.h"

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

// An existing regular file opened as `access` asks; the descriptor.
int openTeamFile(const std::string& path, Access access = Access::kReadWrite) {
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

// The lock covers one byte far past any real end of file, never the data: the Windows
// form of this lock is mandatory, and the game must still read and write every byte.
constexpr off_t kLockOffset = off_t{1} << 62;

bool tryLock(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kLockOffset;
    range.l_len = 1;
    // An open-file-description lock belongs to this descriptor alone, so the load's and
    // the save's own opens and closes of the file never release it.
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return false;
    throw ioErrorFromErrno(errno);
}

bool sameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

class DescriptorLock final : public FileLock {
  public:
    DescriptorLock(int fd, const FileState& locked) : FileLock(locked), fd_(fd) {}
    ~DescriptorLock() override { ::close(fd_); }
    DescriptorLock(const DescriptorLock&) = delete;
    DescriptorLock& operator=(const DescriptorLock&) = delete;

  private:
    int fd_;
};

volatile std::sig_atomic_t pendingInterruption = 0;

extern "C" void rememberInterruption(int signal) {
    pendingInterruption = signal;
}

// Handlers rather than a blocked mask: a mask is per thread, and a signal sent to the
// process would go to another thread of the window and end it all the same.
class InterruptionsHeld final : public Hold {
  public:
    InterruptionsHeld() {
        struct sigaction remember {};
        remember.sa_handler = rememberInterruption;
        remember.sa_flags = SA_RESTART;
        sigemptyset(&remember.sa_mask);
        pendingInterruption = 0;
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            ::sigaction(kInterruptions[i], &remember, &previous_[i]);
        }
    }
    ~InterruptionsHeld() override {
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            ::sigaction(kInterruptions[i], &previous_[i], nullptr);
        }
        if (const int signal = pendingInterruption; signal != 0) {
            pendingInterruption = 0;
            ::raise(signal);  // now handled as it would have been
        }
    }
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

  private:
    std::array<struct sigaction, kInterruptions.size()> previous_{};
};

}  // namespace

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

std::unique_ptr<FileLock> PosixFile::lockAgainstOurOwn(const std::string& path,
                                                   std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + wait;
    for (;;) {
        const int fd = openTeamFile(path);
        try {
            if (tryLock(fd)) {
                // A file replaced while we waited is another file: lock the one now there.
                struct stat st {};
                if (sameFile(fd, path) && ::fstat(fd, &st) == 0) {
                    return std::make_unique<DescriptorLock>(fd, stateFrom(st));
                }
            }
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        if (Clock::now() >= giveUp) throw FileBusyError();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::unique_ptr<Hold> PosixFile::holdInterruptions() {
    return std::make_unique<InterruptionsHeld>();
}

}  // namespace teamfile
