// The safety copy's system calls on POSIX: descriptors, mkstemp, fsync, rename.
#include "teamfile/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "teamfile/posix/errno_error.h"

namespace teamfile::system_files {

namespace {

[[noreturn]] void fail(int err, const std::string& path = {}) {
    throw SystemError(std::strerror(err), ioErrorFromErrno(err, path));
}

FileState stateFrom(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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

}  // namespace

struct ReadOnlyFile::Handle {
    int fd = -1;
    struct stat judged {};
    ~Handle() {
        if (fd >= 0) ::close(fd);
    }
};

ReadOnlyFile::ReadOnlyFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
    handle_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle_->fd < 0) fail(errno, path);
    if (::fstat(handle_->fd, &handle_->judged) != 0) fail(errno, path);
}

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::isRegular() const {
    return S_ISREG(handle_->judged.st_mode);
}

FileState ReadOnlyFile::state() const {
    struct stat st {};
    if (::fstat(handle_->fd, &st) != 0) fail(errno);
    return stateFrom(st);
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, Byte* buffer, std::size_t capacity) const {
    const ssize_t n =
        retryInterrupted([&] { return ::pread(handle_->fd, buffer, capacity, offset); });
    if (n < 0) fail(errno);
    return static_cast<std::size_t>(n);
}

// While a copy of a possibly large file is written, an interrupting signal removes the
// temporary file and then ends the process as it would have. Signals that were ignored or
// have a handler of their own are left as they are.
struct ReplacementFile::Handle {
    std::string target;
    std::string path;
    int fd = -1;
    bool made = false;
    std::array<struct sigaction, kInterruptions.size()> previous{};
    std::array<bool, kInterruptions.size()> installed{};

    void restoreSignals() {
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            if (installed[i]) ::sigaction(kInterruptions[i], &previous[i], nullptr);
            installed[i] = false;
        }
    }
    ~Handle() {
        if (fd >= 0) ::close(fd);
        if (made) ::unlink(path.c_str());
        restoreSignals();
    }
};

ReplacementFile::ReplacementFile(const std::string& target, const ReadOnlyFile& like)
    : handle_(std::make_unique<Handle>()) {
    Handle& h = *handle_;
    h.target = target;
    h.path = folderOf(target) + "/.rostermill-XXXXXX";
    if (h.path.size() >= sizeof temporaryBeingWritten) fail(ENAMETOOLONG);
    std::memcpy(temporaryBeingWritten, h.path.c_str(), h.path.size() + 1);
    struct sigaction cleanUp {};
    cleanUp.sa_handler = removeTemporaryAndDie;
    sigemptyset(&cleanUp.sa_mask);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        ::sigaction(kInterruptions[i], nullptr, &h.previous[i]);
        h.installed[i] = h.previous[i].sa_handler == SIG_DFL;
        if (h.installed[i]) ::sigaction(kInterruptions[i], &cleanUp, nullptr);
    }
    // mkstemp writes the name it chose into the handler's own buffer before it creates
    // the file: from the moment the file exists, an interruption removes that very file.
    // (Choosing the name in another buffer and copying it over afterwards left the file
    // behind when the signal came in between.)
    h.fd = ::mkstemp(temporaryBeingWritten);
    if (h.fd < 0) fail(errno);
    h.made = true;
    h.path = temporaryBeingWritten;
    ::fchmod(h.fd, like.handle_->judged.st_mode & 0666);
}

ReplacementFile::~ReplacementFile() = default;

void ReplacementFile::write(const Byte* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = retryInterrupted([&] { return ::write(handle_->fd, data, size); });
        if (n < 0) fail(errno);
        if (n == 0) fail(ENOSPC);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void ReplacementFile::commit() {
    Handle& h = *handle_;
    if (::fsync(h.fd) != 0) fail(errno);
    const int fd = h.fd;
    h.fd = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(h.path.c_str(), h.target.c_str()) != 0) fail(errno);
    h.made = false;
    // Make the rename itself durable before the original is touched.
    syncFolder(folderOf(h.target));
}

std::optional<FileState> stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stateFrom(st);
}

}  // namespace teamfile::system_files
