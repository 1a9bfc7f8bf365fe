// The safety copy's system calls on POSIX: descriptors, mkstemp, open-file-description
// locks, fsync, a rename that never replaces, folder listings.
#include "teamfile/system_files.h"

#include <dirent.h>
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
#include "teamfile/posix/stat_state.h"

namespace teamfile::system_files {

namespace {

[[noreturn]] void fail(int err, const std::string& path = {}) {
    throw SystemError(std::strerror(err), ioErrorFromErrno(err, path));
}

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

// Our temporary copies are ".rostermill-" and the six characters mkstemp chose.
constexpr std::string_view kTemporaryPrefix = ".rostermill-";
constexpr std::size_t kTemporaryNameSize = kTemporaryPrefix.size() + 6;

bool isTemporaryName(std::string_view name) {
    return name.size() == kTemporaryNameSize && name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix;
}

// The whole file, for as long as the descriptor is open; an open-file-description lock, so
// it belongs to this descriptor alone and no other open or close in the process drops it.
enum class WholeLock { kTaken, kHeldByAnother, kNotOffered };

WholeLock tryLockWhole(int fd, short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return WholeLock::kTaken;
    // A file system without such locks (some network ones) offers none to anybody: the
    // copy is written unlocked there, and no clean-up ever takes it for abandoned.
    return errno == EAGAIN || errno == EACCES ? WholeLock::kHeldByAnother : WholeLock::kNotOffered;
}

// The name still stands for the file the descriptor holds.
bool stillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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

struct ReadOnlyFile::Handle {
    int fd = -1;
    struct stat judged {};
    ~Handle() {
        if (fd >= 0) ::close(fd);
    }
};

ReadOnlyFile::ReadOnlyFile(const std::string& path, Links links)
    : handle_(std::make_unique<Handle>()) {
    const int noLink = links == Links::kRefused ? O_NOFOLLOW : 0;
    handle_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noLink);
    if (handle_->fd < 0) fail(errno, path);
    if (::fstat(handle_->fd, &handle_->judged) != 0) fail(errno, path);
}

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::isRegular() const {
    return S_ISREG(handle_->judged.st_mode);
}

unsigned long long ReadOnlyFile::owner() const {
    return handle_->judged.st_uid;
}

unsigned long long ReadOnlyFile::nameCount() const {
    return handle_->judged.st_nlink;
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
    const std::string pattern = joined(folder, std::string(kTemporaryPrefix) + "XXXXXX");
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

void removeAbandonedCopies(const std::string& folder) {
    for (const FolderEntry& entry : listFolder(folder)) {
        if (!entry.regular || !isTemporaryName(entry.name)) continue;
        const std::string path = joined(folder, entry.name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        // Unlocked: its writer is gone. Removed while we hold the lock ourselves, and only
        // if the name still stands for the file we locked.
        if (tryLockWhole(fd, F_RDLCK) == WholeLock::kTaken && stillNamed(fd, path)) {
            if (::unlink(path.c_str()) == 0 && fileEvents != nullptr) fileEvents->unlinked(path);
        }
        ::close(fd);
    }
}

std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return entries;
        fail(errno, folder);
    }
    const int dir = ::dirfd(listing);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) break;
        struct stat st {};
        // The entry itself: a link is no regular file, whatever it points to.
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const auto since = std::chrono::seconds(st.st_mtim.tv_sec) +
                           std::chrono::nanoseconds(st.st_mtim.tv_nsec);
        entries.push_back(
            {entry->d_name, S_ISREG(st.st_mode), st.st_uid,
             std::chrono::system_clock::time_point(
                 std::chrono::duration_cast<std::chrono::system_clock::duration>(since))});
    }
    const int err = errno;
    ::closedir(listing);
    if (err != 0) fail(err, folder);
    return entries;
}

bool mayHaveMadeCopies(unsigned long long owner, const std::string& teamFile) {
    if (owner == ::geteuid()) return true;
    struct stat st {};
    return ::stat(teamFile.c_str(), &st) == 0 && owner == st.st_uid;
}

bool removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return false;
    if (fileEvents != nullptr) fileEvents->unlinked(path);
    return true;
}

void makeFolders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) == 0) {
            if (fileEvents != nullptr) fileEvents->madeFolder(part);
        } else if (errno != EEXIST) {
            fail(errno, part);
        }
        if (end == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) fail(errno, folder);
    if (!S_ISDIR(st.st_mode)) fail(ENOTDIR);
}

std::optional<std::string> whyNotPrivate(const std::string& root, const std::string& folder) {
    const std::string own = folderOf(root);
    const uid_t user = ::geteuid();
    // From the top down, so the first folder another may change is the one named.
    for (std::size_t end = 0; end != std::string::npos;) {
        end = folder.find('/', end + 1);
        const std::string part = end == std::string::npos ? folder : folder.substr(0, end);
        struct stat st {};
        if (::lstat(part.empty() ? "/" : part.c_str(), &st) != 0) {
            if (errno == ENOENT) return std::nullopt;  // made for this user alone when needed
            return part + ": " + std::strerror(errno);
        }
        const bool below = part.size() >= own.size();
        const bool othersMayChange =
            (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (below || (st.st_mode & S_ISVTX) == 0);
        if (!S_ISDIR(st.st_mode) || (st.st_uid != user && (below || st.st_uid != 0)) ||
            othersMayChange) {
            return part + " is not a folder of this user's alone";
        }
    }
    return std::nullopt;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

bool nameFits(const std::string& name) {
    return name.size() <= NAME_MAX;
}

std::string withNameOnDisk(const std::string& path) {
    return path;  // one name is one entry
}

bool sameName(std::string_view a, std::string_view b) {
    return a == b;
}

std::optional<std::string> fullPath(const std::string& path) {
    if (char* full = ::realpath(path.c_str(), nullptr)) {
        std::string text = full;
        std::free(full);
        return text;
    }
    // A file gone meanwhile: its folder still says where its copies went.
    if (char* folder = ::realpath(folderOf(path).c_str(), nullptr)) {
        const std::string text = joined(folder, nameOf(path));
        std::free(folder);
        return text;
    }
    return std::nullopt;
}

std::string mirrored(const std::string& fullPath) {
    const auto start = fullPath.find_first_not_of('/');
    return start == std::string::npos ? std::string() : fullPath.substr(start);
}

std::optional<std::string> perUserCopiesFolder() {
    // The XDG base directories: a relative XDG_STATE_HOME is to be ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return joined(state, "rostermill/copies");
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return joined(home, ".local/state/rostermill/copies");
    }
    return std::nullopt;
}

std::optional<FileState> stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stateFrom(st);
}

}  // namespace teamfile::system_files
