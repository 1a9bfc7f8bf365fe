// Making a new copy on POSIX: mkstemp, an open-file-description lock held while it is
// written, the interrupting signals' clean-up, fsync, a rename that never replaces.
#include "teamfile/system_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "teamfile/posix/errno_error.h"
#include "teamfile/posix/file_events.h"
#include "teamfile/posix/interruptions.h"
#include "teamfile/posix/system_files_common.h"

namespace teamfile::system_files {

namespace {

// A new name in `folder` made durable. A folder that cannot be flushed fails the copy:
// a copy whose name may vanish at a power cut is no copy to write over the file for.
void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) fail(errno, folder);
    const int synced = retryInterrupted([&] { return ::fsync(dir); });
    const int err = errno;
    ::close(dir);
    // Some file systems take no flush of a folder, and keep its names safe without one.
    if (synced != 0 && err != EINVAL && err != ENOTSUP) fail(err, folder);
    if (synced == 0 && fileEvents != nullptr) fileEvents->syncedFolder(folder);
}

// Renames without ever replacing: false when `to` exists. File systems without
// RENAME_NOREPLACE get a hard link and an unlink, which refuses an existing name as well.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        if (fileEvents != nullptr) fileEvents->renamed(from, to);
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail(errno);
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        fail(errno);
    }
    if (fileEvents != nullptr) fileEvents->linked(from, to);
    if (::unlink(from.c_str()) == 0 && fileEvents != nullptr) fileEvents->unlinked(from);
    return true;
}

// --- A half-made copy is removed, also when the user interrupts it ------------------------

// The temporary file being written, for the signal handler; only one copy runs at a time.
char temporaryBeingWritten[PATH_MAX];

extern "C" void removeTemporaryAndDie(int signal) {
    ::unlink(temporaryBeingWritten);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

// While a copy of a possibly large file is written, an interrupting signal removes the
// temporary file and then ends the process as it would have. Signals that were ignored or
// have a handler of their own are left as they are.
struct NewCopy::Handle {
    std::string path;
    int fd = -1;
    bool made = false;
    bool synced = false;
    std::array<struct sigaction, kInterruptions.size()> previous{};
    std::array<bool, kInterruptions.size()> installed{};

    void restoreSignals() {
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            if (installed[i]) ::sigaction(kInterruptions[i], &previous[i], nullptr);
            installed[i] = false;
        }
    }
    // A file that is not ours (any more) is closed, never removed.
    void forget() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        made = false;
    }
    void syncOnce();
    // The file has its name: closed, never removed.
    void closeNamed();
    ~Handle() {
        if (made && ::unlink(path.c_str()) == 0 && fileEvents != nullptr)
            fileEvents->unlinked(path);
        forget();
        restoreSignals();
    }
};

NewCopy::NewCopy(const std::string& folder, const ReadOnlyFile& like, Likeness likeness)
    : handle_(std::make_unique<Handle>()) {
    Handle& h = *handle_;
    const std::string pattern = joined(folder, paths::temporaryNamePattern());
    if (pattern.size() >= sizeof temporaryBeingWritten) fail(ENAMETOOLONG);
    struct sigaction cleanUp {};
    cleanUp.sa_handler = removeTemporaryAndDie;
    sigemptyset(&cleanUp.sa_mask);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
        ::sigaction(kInterruptions[i], nullptr, &h.previous[i]);
        h.installed[i] = h.previous[i].sa_handler == SIG_DFL;
        if (h.installed[i]) ::sigaction(kInterruptions[i], &cleanUp, nullptr);
    }
    for (int attempt = 0; h.fd < 0; ++attempt) {
        // mkstemp writes the name it chose into the handler's own buffer before it
        // creates the file: from the moment the file exists, an interruption removes it.
        std::memcpy(temporaryBeingWritten, pattern.c_str(), pattern.size() + 1);
        h.fd = ::mkstemp(temporaryBeingWritten);
        if (h.fd < 0) fail(errno);
        h.made = true;
        h.path = temporaryBeingWritten;
        if (fileEvents != nullptr) fileEvents->created(h.path, S_IRUSR | S_IWUSR);  // mkstemp's
        // Another run's clean-up may have found the file between its making and the lock
        // and taken it away: then it is no longer ours, and another name is tried.
        if (tryLockWhole(h.fd, F_WRLCK) == WholeLock::kHeldByAnother || !stillNamed(h.fd, h.path)) {
            h.forget();
            if (attempt == 100) fail(EAGAIN);
        }
    }
    const struct stat& source = like.handle_->judged;
    if (likeness == Likeness::kSame) {
        // A file that takes another's place must be it in all but its bytes.
        if (::fchown(h.fd, source.st_uid, source.st_gid) != 0) fail(errno);
        if (::fchmod(h.fd, source.st_mode & 07777) != 0) fail(errno);
        return;
    }
    // As `cp -p`: a copy made by root of a user's file stays the user's to read. Where the
    // owner cannot be given, the group may still be; where neither, the copy stays ours.
    if (::fchown(h.fd, source.st_uid, source.st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(h.fd, static_cast<uid_t>(-1), source.st_gid);
    }
    ::fchmod(h.fd, source.st_mode & 0666);
}

NewCopy::~NewCopy() = default;

void NewCopy::write(const Byte* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = retryInterrupted([&] { return ::write(handle_->fd, data, size); });
        if (n < 0) fail(errno);
        if (n == 0) fail(ENOSPC);
        if (fileEvents != nullptr) {
            // Written front to back: this write ended where the descriptor stands now.
            const std::int64_t end = ::lseek(handle_->fd, 0, SEEK_CUR);
            fileEvents->wrote(handle_->path, end - n, data, static_cast<std::size_t>(n));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void NewCopy::Handle::syncOnce() {
    if (synced) return;
    if (::fsync(fd) != 0) fail(errno);
    if (fileEvents != nullptr) fileEvents->synced(path);
    synced = true;
}

void NewCopy::Handle::closeNamed() {
    made = false;
    const int held = fd;
    fd = -1;
    if (::close(held) != 0 && errno != EINTR) fail(errno);
}

bool NewCopy::commitAs(const std::string& target) {
    Handle& h = *handle_;
    h.syncOnce();
    // Renamed while still locked, so no clean-up can take a finished copy for abandoned.
    if (!renameWithoutReplacing(h.path, target)) return false;
    h.made = false;
    // The rename itself made durable before the original is touched.
    syncFolder(folderOf(target));
    h.closeNamed();
    return true;
}

NewCopy::Replaced NewCopy::replace(const std::string& target, const std::string& keepAs) {
    Handle& h = *handle_;
    h.syncOnce();
    // The file there now gets its second name first, so that at every instant the target
    // names the old file or the new one, and the old one is kept whichever it is.
    if (::link(target.c_str(), keepAs.c_str()) != 0) {
        if (errno == EEXIST) return Replaced::kNameTaken;
        // File systems without hard links (FAT, some network ones).
        if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS) return Replaced::kRefused;
        fail(errno);
    }
    if (fileEvents != nullptr) fileEvents->linked(target, keepAs);
    if (::rename(h.path.c_str(), target.c_str()) != 0) {
        const int err = errno;
        if (::unlink(keepAs.c_str()) == 0 && fileEvents != nullptr) fileEvents->unlinked(keepAs);
        fail(err);
    }
    if (fileEvents != nullptr) fileEvents->renamed(h.path, target);
    h.made = false;
    syncFolder(folderOf(target));
    h.closeNamed();
    return Replaced::kDone;
}

}  // namespace teamfile::system_files
