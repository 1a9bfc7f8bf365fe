#include "safety_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "backups.h"
#include "io_error.h"

namespace teamfile {

SafetyCopyError::SafetyCopyError(const std::string& copyPath, const std::string& cause)
    : UserError("Cannot make the safety copy " + copyPath + ": " + cause) {}

namespace {

[[noreturn]] void fail(const std::string& to, int err) {
    throw SafetyCopyError(to, std::strerror(err));
}

FileState stateOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// --- A half-made copy is removed, also when the user interrupts it ------------------------

// The temporary file being written, for the signal handler; only one copy runs at a time.
char temporaryBeingWritten[4096];
constexpr std::array<int, 4> kInterruptions = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void removeTemporaryAndDie(int signal) {
    ::unlink(temporaryBeingWritten);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// While a copy of a possibly large file is written, an interrupting signal removes the
// temporary file and then ends the process as it would have. Signals that were ignored or
// have a handler of their own are left as they are.
class TemporaryFile {
  public:
    // `folder` leaves room for our name in temporaryBeingWritten (see fitsTemporaryName).
    explicit TemporaryFile(const std::string& folder) : path_(folder + kName) {
        std::memcpy(temporaryBeingWritten, path_.c_str(), path_.size() + 1);
        struct sigaction cleanUp {};
        cleanUp.sa_handler = removeTemporaryAndDie;
        sigemptyset(&cleanUp.sa_mask);
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            ::sigaction(kInterruptions[i], nullptr, &previous_[i]);
            installed_[i] = previous_[i].sa_handler == SIG_DFL;
            if (installed_[i]) ::sigaction(kInterruptions[i], &cleanUp, nullptr);
        }
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0) {
            const int err = errno;
            restoreSignals();
            errno = err;
        } else {
            std::memcpy(temporaryBeingWritten, path_.c_str(), path_.size() + 1);
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_ && fd_ != kNeverMade) ::unlink(path_.c_str());
        restoreSignals();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes it; it is no longer removed when this goes.
    int closeAndKeep() {
        const int fd = fd_;
        fd_ = kClosed;
        kept_ = true;
        return ::close(fd);
    }

    static bool fitsTemporaryName(const std::string& folder) {
        return folder.size() + sizeof kName <= sizeof temporaryBeingWritten;
    }

  private:
    static constexpr char kName[] = "/.rostermill-XXXXXX";
    static constexpr int kNeverMade = -1;
    static constexpr int kClosed = -2;

    void restoreSignals() {
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            if (installed_[i]) ::sigaction(kInterruptions[i], &previous_[i], nullptr);
            installed_[i] = false;
        }
    }

    std::string path_;
    int fd_ = kNeverMade;
    bool kept_ = false;
    std::array<struct sigaction, kInterruptions.size()> previous_{};
    std::array<bool, kInterruptions.size()> installed_{};
};

void writeAll(int fd, const char* data, std::size_t size, const std::string& to) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(to, errno);
        if (n == 0) fail(to, ENOSPC);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Copies everything `source` holds, from its first byte, to `to`. `before` is the state
// the source was judged by; the copy is refused unless it holds exactly that.
void copyDescriptor(int source, const struct stat& before, const std::string& to) {
    // A short name of our own in the copy's folder: the copy's name may be as long as a
    // name can be, leaving no room for a suffix.
    const std::string folder = folderOf(to);
    if (!TemporaryFile::fitsTemporaryName(folder)) fail(to, ENAMETOOLONG);
    TemporaryFile temporary(folder);
    if (temporary.fd() < 0) fail(to, errno);
    ::fchmod(temporary.fd(), before.st_mode & 0666);

    std::vector<char> block(std::size_t{1} << 20);
    off_t copied = 0;
    for (;;) {
        const ssize_t n = ::pread(source, block.data(), block.size(), copied);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(to, errno);
        if (n == 0) break;
        writeAll(temporary.fd(), block.data(), static_cast<std::size_t>(n), to);
        copied += n;
    }
    struct stat after {};
    if (::fstat(source, &after) != 0) fail(to, errno);
    if (copied != before.st_size || !(stateOf(after) == stateOf(before))) {
        throw SafetyCopyError(to, "the team file changed while it was being copied");
    }
    if (::fsync(temporary.fd()) != 0) fail(to, errno);
    if (temporary.closeAndKeep() != 0) {
        const int err = errno;
        ::unlink(temporary.path().c_str());
        fail(to, err);
    }
    if (::rename(temporary.path().c_str(), to.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.path().c_str());
        fail(to, err);
    }
    // Make the rename itself durable before the original is touched.
    syncFolder(folder);
}

// An open descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

int openToRead(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace

FileState copyWholeFile(const std::string& from, const std::string& to) {
    const Descriptor source(openToRead(from));
    if (source.get() < 0) fail(to, errno);
    struct stat st {};
    if (::fstat(source.get(), &st) != 0) fail(to, errno);
    if (!S_ISREG(st.st_mode)) fail(to, EINVAL);
    copyDescriptor(source.get(), st, to);
    return stateOf(st);
}

std::string SafetyCopies::beforeFirstWrite(const std::string& path) {
    // Judged and copied through one descriptor: the file that was checked is the one copied.
    const Descriptor source(openToRead(path));
    if (source.get() < 0) fail(backupPath(path, nextBackupNumber(path)), errno);
    struct stat st {};
    if (::fstat(source.get(), &st) != 0) fail(backupPath(path, nextBackupNumber(path)), errno);
    const FileState state = stateOf(st);
    const FileId id{state.device, state.inode};
    if (const auto known = known_.find(id); known != known_.end() && known->second == state) {
        return {};
    }
    const std::string to = backupPath(path, nextBackupNumber(path));
    if (!S_ISREG(st.st_mode)) fail(to, EINVAL);
    copyDescriptor(source.get(), st, to);
    known_[id] = state;
    pruneBackups(path);
    return to;
}

void SafetyCopies::afterWrites(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    const FileState state = stateOf(st);
    known_[{state.device, state.inode}] = state;
}

std::string restoreBackup(FileAccess& file, const std::string& path, int number) {
    const std::string from = backupPath(path, number);
    const auto lock = file.lockAgainstOurOwn(path, kLockWait);
    const Descriptor source(openToRead(from));
    if (source.get() < 0) throw ioErrorFromErrno(errno, from);
    struct stat st {};
    if (::fstat(source.get(), &st) != 0) throw ioErrorFromErrno(errno, from);

    SafetyCopies copies;
    const std::string before = copies.beforeFirstWrite(path);

    // Through the team file's own checks: an existing, writable regular file.
    file.open(path);
    CloseOnExit closer(file);
    const std::unique_ptr<Hold> uninterrupted = file.holdInterruptions();
    std::vector<Byte> block(std::size_t{1} << 20);
    off_t done = 0;
    for (;;) {
        const ssize_t n = ::pread(source.get(), block.data(), block.size(), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ioErrorFromErrno(errno, from);
        if (n == 0) break;
        file.seek(done);
        file.write(block.data(), static_cast<std::size_t>(n));
        done += n;
    }
    file.truncate(done);
    file.close();
    return before;
}

}  // namespace teamfile
