// The safety copy's system calls on POSIX but the making of a new copy (new_copy.cpp):
// descriptors, open-file-description locks, folder listings.
#include "teamfile/access/system_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "teamfile/access/paths.h"
#include "teamfile/posix/errno_error.h"
#include "teamfile/posix/file_events.h"
#include "teamfile/posix/stat_state.h"
#include "teamfile/posix/system_files_common.h"

namespace teamfile::system_files {

// The message is strerror's text for err, carried with the IoError made from the same err and
// path.
void fail(int err, const std::string& path) {
    throw SystemError(std::strerror(err), ioErrorFromErrno(err, path));
}

// The zeroed l_start and l_len cover the whole file, however far it grows. EAGAIN or EACCES means
// another description holds a clashing lock; any other error is taken as locks not offered.
WholeLock tryLockWhole(int fd, short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return WholeLock::kTaken;
    // A file system without such locks (some network ones) offers none to anybody: the
    // copy is written unlocked there, and no clean-up ever takes it for abandoned.
    return errno == EAGAIN || errno == EACCES ? WholeLock::kHeldByAnother : WholeLock::kNotOffered;
}

// Unlike sameFile, uses lstat: a link now standing at the name has its own inode, so it answers
// false even when it points to the held file.
bool stillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

ReadOnlyFile::Handle::~Handle() {
    if (fd >= 0) ::close(fd);
}

// Links::kRefused adds O_NOFOLLOW, so a link as the last part of the path fails the open and
// throws. The stat taken right after opening is kept as `judged`; isRegular, owner, nameCount and
// facts answer from it, not from the file as it is later.
ReadOnlyFile::ReadOnlyFile(const std::string& path, Links links)
    : handle_(std::make_unique<Handle>()) {
    const int noLink = links == Links::kRefused ? O_NOFOLLOW : 0;
    handle_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noLink);
    if (handle_->fd < 0) fail(errno, path);
    if (::fstat(handle_->fd, &handle_->judged) != 0) fail(errno, path);
}

ReadOnlyFile::ReadOnlyFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::isRegular() const {
    return S_ISREG(handle_->judged.st_mode);
}

namespace {

// The numeric user id as decimal text, uid 1000 giving "1000"; it is compared as text with
// geteuid's.
FileOwner ownerFrom(const struct stat& st) {
    return {std::to_string(st.st_uid)};
}

FileFacts factsFrom(const struct stat& st) {
    return {S_ISREG(st.st_mode), ownerFrom(st), static_cast<unsigned long long>(st.st_nlink),
            static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

FileOwner ReadOnlyFile::owner() const {
    return ownerFrom(handle_->judged);
}

unsigned long long ReadOnlyFile::nameCount() const {
    return handle_->judged.st_nlink;
}

FileFacts ReadOnlyFile::facts() const {
    return factsFrom(handle_->judged);
}

// Unlike the facts above, asks the file afresh on each call, so size and modification time are
// current.
FileState ReadOnlyFile::state() const {
    struct stat st {};
    if (::fstat(handle_->fd, &st) != 0) fail(errno);
    return stateFrom(st);
}

// A short count, or 0 at end of file, is returned as it is; only a negative result throws, EINTR
// having been retried.
std::size_t ReadOnlyFile::readAt(std::int64_t offset, Byte* buffer, std::size_t capacity) const {
    const ssize_t n =
        retryInterrupted([&] { return ::pread(handle_->fd, buffer, capacity, offset); });
    if (n < 0) fail(errno);
    return static_cast<std::size_t>(n);
}

// The listing's facts come from the entry itself and may be stale, so each candidate is opened
// without following links and checked again on what was opened.
void removeAbandonedCopies(const std::string& folder) {
    for (const FolderEntry& entry :
         listFolder(folder, [](std::string_view name) { return paths::isTemporaryName(name); })) {
        if (!entry.facts.regular || entry.facts.owner.id != std::to_string(::geteuid())) continue;
        const std::string path = joined(folder, entry.name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        // Ours, as the file opened says, and unlocked: its writer is gone. Removed while we
        // hold the lock ourselves, and only if the name still stands for the file we locked.
        struct stat opened {};
        // The read lock is taken only if no other description holds a write lock. Where locks are
        // not offered the file stays. stillNamed runs last so a file put under the name after the
        // open is not unlinked; closing fd then releases the lock.
        if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() &&
            tryLockWhole(fd, F_RDLCK) == WholeLock::kTaken && stillNamed(fd, path)) {
            if (::unlink(path.c_str()) == 0 && fileEvents != nullptr) fileEvents->unlinked(path);
        }
        ::close(fd);
    }
}

// A missing folder, or a path that is no folder, lists as empty; other failures to open throw. An
// entry gone between readdir and fstatat is skipped.
std::vector<FolderEntry> listFolder(const std::string& folder,
                                    const std::function<bool(std::string_view name)>& wanted) {
    std::vector<FolderEntry> entries;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return entries;
        fail(errno, folder);
    }
    const int dir = ::dirfd(listing);
    for (;;) {
        // Cleared before each readdir so that a null from the end of the listing can be told from
        // a read error, checked after the loop.
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) break;
        if (!wanted(entry->d_name)) continue;
        struct stat st {};
        // The entry itself: a link is no regular file, whatever it points to.
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // tv_sec 100 with tv_nsec 5 gives 100 s plus 5 ns, then cast down to the system clock's
        // tick.
        const auto since = std::chrono::seconds(st.st_mtim.tv_sec) +
                           std::chrono::nanoseconds(st.st_mtim.tv_nsec);
        entries.push_back(
            {entry->d_name, factsFrom(st),
             std::chrono::system_clock::time_point(
                 std::chrono::duration_cast<std::chrono::system_clock::duration>(since))});
    }
    const int err = errno;
    ::closedir(listing);
    if (err != 0) fail(err, folder);
    return entries;
}

// Any other owner counts only when it matches the team file's owner as stat finds it now; a team
// file that cannot be stat'ed answers false.
bool mayHaveMadeCopies(const FileOwner& owner, const std::string& teamFile) {
    if (owner.id == std::to_string(::geteuid())) return true;
    struct stat st {};
    return ::stat(teamFile.c_str(), &st) == 0 && owner == ownerFrom(st);
}

bool removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return false;
    if (fileEvents != nullptr) fileEvents->unlinked(path);
    return true;
}

// Makes each prefix ending before a '/', then the whole path, with mode 0700 before the umask:
// "/a/b" tries "/a" then "/a/b". Parts that already exist are accepted, but the whole path must
// then stat as a folder, so an existing file there fails with ENOTDIR.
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

// Each part must be a folder (lstat, so a link fails) owned by this user, or by root above the
// root's own folder. Group or other write permission fails a part below it, while above it only a
// sticky folder may have it: a root-owned 1777 folder passes above but fails below.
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
        // A part at least as long as the root's folder counts as below it.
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
    return paths::folderOf(path, kPathStyle);
}

std::string nameOf(const std::string& path) {
    return paths::nameOf(path, kPathStyle);
}

std::string joined(const std::string& folder, const std::string& name) {
    return paths::joined(folder, name, kPathStyle);
}

// Counted in bytes, not characters.
bool nameFits(const std::string& name) {
    return name.size() <= NAME_MAX;
}

std::string withNameOnDisk(const std::string& path) {
    return path;  // one name is one entry
}

// Byte for byte, so case matters.
bool sameName(std::string_view a, std::string_view b) {
    return a == b;
}

// Resolves links and relative parts; the buffer realpath allocates is freed once copied.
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
    return paths::mirrored(fullPath, kPathStyle);
}

// HOME must be absolute too; unset or relative in both gives no folder.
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

// Follows links; any failure, a missing file included, gives no value.
std::optional<FileState> stateOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stateFrom(st);
}

}  // namespace teamfile::system_files
