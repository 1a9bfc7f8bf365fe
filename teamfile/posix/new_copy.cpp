// Making a new copy on POSIX: mkstemp, an open-file-description lock held while it is
// written, the interrupting signals' clean-up, fsync, a rename that never replaces, and the
// swap of two names that puts a file in another's place.
#include "teamfile/access/system_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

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

// A file system that takes no hard link (FAT, some network ones) says so in one of these.
bool takesNoLinks(int err) {
    return err == EPERM || err == ENOTSUP || err == ENOSYS;
}

// A flag of renameat2 that the file system does not offer.
bool flagNotOffered(int err) {
    return err == EINVAL || err == ENOSYS || err == ENOTSUP;
}

enum class Renamed { kDone, kNameTaken, kNoLinks };

// Renames without ever replacing. File systems without RENAME_NOREPLACE get a hard link and
// an unlink, which refuses an existing name as well; where they take no hard link either,
// kNoLinks and nothing has changed.
Renamed renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        if (fileEvents != nullptr) fileEvents->renamed(from, to);
        return Renamed::kDone;
    }
    if (errno == EEXIST) return Renamed::kNameTaken;
    if (!flagNotOffered(errno)) fail(errno);
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return Renamed::kNameTaken;
        if (takesNoLinks(errno)) return Renamed::kNoLinks;
        fail(errno);
    }
    if (fileEvents != nullptr) fileEvents->linked(from, to);
    if (::unlink(from.c_str()) == 0 && fileEvents != nullptr) fileEvents->unlinked(from);
    return Renamed::kDone;
}

// --- What a file holds besides its bytes ------------------------------------------------

// The names of the extended attributes of the file `fd` holds: its ACL among them
// (system.posix_acl_access). None where the file system keeps none.
std::vector<std::string> attributeNames(int fd) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0 && errno == ENOTSUP) return {};
        if (size < 0) fail(errno);
        std::vector<char> list(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // grown meanwhile
        if (got < 0) fail(errno);
        std::vector<std::string> names;
        for (const char* name = list.data(); name < list.data() + got;
             name += std::strlen(name) + 1) {
            names.emplace_back(name);
        }
        return names;
    }
}

// The value of one attribute; nothing when the file has none of that name.
std::optional<std::vector<char>> attributeValue(int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0 && (errno == ENODATA || errno == ENOTSUP)) return std::nullopt;
        if (size < 0) fail(errno);
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) fail(errno);
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// `to` given exactly the extended attributes of `from`: the ACL that lets a group member
// write the file, and whatever else programs keep there; those the folder gave the new file
// and `from` lacks are taken off. One the process may not set (security.* or trusted.*
// without the privilege) fails, so that the file is not put in `from`'s place with less.
void carryAttributes(int from, int to) {
    const std::vector<std::string> names = attributeNames(from);
    for (const std::string& name : names) {
        const auto value = attributeValue(from, name);
        if (!value || attributeValue(to, name) == value) continue;
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) fail(errno);
    }
    for (const std::string& name : attributeNames(to)) {
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) fail(errno);
    }
}

// A file that has just become a copy says it was made now: the listing of copies shows
// each one's modification time as when it was made. Only its name is reached, as the file
// that stays in the team file's place is never touched; a copy left with its old time
// is still a whole copy, so a failure is not one of the restore's.
void markMadeNow(const std::string& copy) {
    ::utimensat(AT_FDCWD, copy.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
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
    // Where the switch could not be made in one step: what it took out of the target's
    // place when that is not the file kept.
    std::unique_ptr<ReadOnlyFile> notKept;

    void syncOnce();
    // The file has its name: closed, never removed.
    void closeNamed();
    Replaced replaceByLinking(const std::string& target, const std::string& keepAs);
    ~Handle() {
        // By then the name may be a copy's: only ever the file we made is removed.
        if (made && stillNamed(fd, path) && ::unlink(path.c_str()) == 0 && fileEvents != nullptr)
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
        // A file that takes another's place must be it in all but its bytes. The owner
        // first, as a change of owner drops some attributes, and the mode last, as setting
        // an ACL changes the mode's group bits.
        if (::fchown(h.fd, source.st_uid, source.st_gid) != 0) fail(errno);
        carryAttributes(like.handle_->fd, h.fd);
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

void NewCopy::keepTimesOf(const ReadOnlyFile& like) {
    struct stat now {};
    if (::fstat(like.handle_->fd, &now) != 0) fail(errno);
    const struct timespec times[2] = {now.st_atim, now.st_mtim};
    if (::futimens(handle_->fd, times) != 0) fail(errno);
}

bool NewCopy::commitAs(const std::string& target) {
    Handle& h = *handle_;
    h.syncOnce();
    // Renamed while still locked, so no clean-up can take a finished copy for abandoned.
    switch (renameWithoutReplacing(h.path, target)) {
        case Renamed::kDone: break;
        case Renamed::kNameTaken: return false;
        case Renamed::kNoLinks: fail(EPERM);
    }
    h.made = false;
    // The rename itself made durable before the original is touched.
    syncFolder(folderOf(target));
    h.closeNamed();
    return true;
}

NewCopy::Replaced NewCopy::replace(const std::string& target, const std::string& keepAs) {
    Handle& h = *handle_;
    h.syncOnce();
    h.notKept.reset();
    // The finished file takes the copy's name first, still locked, and then the two names
    // are swapped in one step: at every instant the target names the old file or the new
    // one and the copy's name the other, so whatever stands at the target at the switch
    // (a game's save renamed over it a moment before included) is the file kept. No file
    // but our own finished one is ever under a temporary name that a clean-up removes.
    const std::string temporary = h.path;
    switch (renameWithoutReplacing(h.path, keepAs)) {
        case Renamed::kDone: break;
        case Renamed::kNameTaken: return Replaced::kNameTaken;
        case Renamed::kNoLinks: return Replaced::kRefused;
    }
    h.path = keepAs;  // still ours to remove until the switch is made
    if (::renameat2(AT_FDCWD, keepAs.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        if (fileEvents != nullptr) fileEvents->exchanged(keepAs, target);
        h.made = false;
        syncFolder(folderOf(target));
        markMadeNow(keepAs);
        h.closeNamed();
        return Replaced::kDone;
    }
    const int err = errno;
    // A file mounted at the path (a bind mount) cannot leave it: written in place.
    if (err == EBUSY || err == EXDEV) return Replaced::kRefused;
    if (!flagNotOffered(err)) fail(err);
    // No swap on this file system: back under the temporary name, locked as before.
    switch (renameWithoutReplacing(keepAs, temporary)) {
        case Renamed::kDone: break;
        case Renamed::kNameTaken: fail(EEXIST);
        case Renamed::kNoLinks: fail(EPERM);
    }
    h.path = temporary;
    return h.replaceByLinking(target, keepAs);
}

// The file at the target gets the copy's name as a second name, then the new file is
// renamed over the target: at every instant the target names the old file or the new one.
// A file another program renames over the target between the two steps is not the one
// kept; one that arrived before the descriptor taken right before the rename is seen by it
// and handed back to be kept (`notKept`), one that arrives after it cannot be told.
NewCopy::Replaced NewCopy::Handle::replaceByLinking(const std::string& target,
                                                    const std::string& keepAs) {
    if (::link(target.c_str(), keepAs.c_str()) != 0) {
        if (errno == EEXIST) return Replaced::kNameTaken;
        if (takesNoLinks(errno) || errno == EXDEV) return Replaced::kRefused;
        fail(errno);
    }
    if (fileEvents != nullptr) fileEvents->linked(target, keepAs);
    const auto failUnkept = [&](int err) {
        if (::unlink(keepAs.c_str()) == 0 && fileEvents != nullptr) fileEvents->unlinked(keepAs);
        fail(err);
    };
    auto atSwitch = std::make_unique<ReadOnlyFile::Handle>();
    atSwitch->fd =
        ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (atSwitch->fd < 0 || ::fstat(atSwitch->fd, &atSwitch->judged) != 0) failUnkept(errno);
    if (::rename(path.c_str(), target.c_str()) != 0) failUnkept(errno);
    if (fileEvents != nullptr) fileEvents->renamed(path, target);
    made = false;
    syncFolder(folderOf(target));
    struct stat kept {};
    if (::lstat(keepAs.c_str(), &kept) != 0 || kept.st_dev != atSwitch->judged.st_dev ||
        kept.st_ino != atSwitch->judged.st_ino) {
        notKept.reset(new ReadOnlyFile(std::move(atSwitch)));
    }
    markMadeNow(keepAs);
    closeNamed();
    return Replaced::kDone;
}

std::unique_ptr<ReadOnlyFile> NewCopy::switchedOutNotKept() {
    return std::move(handle_->notKept);
}

}  // namespace teamfile::system_files
