// What the safety copies need from the operating system, with one implementation per
// platform (posix/, win32/); everything above it stays free of platform headers. Paths are
// UTF-8 here; on Windows each reaches the system as UTF-16 through win32::widePath alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/access/file_state.h"
#include "teamfile/access/io_error.h"
#include "teamfile/format/layout.h"

namespace teamfile::system_files {

// A failed system call: what() is the system's own wording of the cause, for the safety
// copy's message; ioError() the same failure in the error table, for a team file's box.
class SystemError : public std::runtime_error {
  public:
    SystemError(const std::string& cause, const IoError& ioError)
        : std::runtime_error(cause), ioError_(ioError) {}
    const IoError& ioError() const noexcept { return ioError_; }

  private:
    IoError ioError_;
};

// Whether an open goes through a symbolic link at the path's end. A team file may be
// reached through one; a safety copy never is: a link planted under a copy's name would
// have us read whatever it points to.
enum class Links { kFollowed, kRefused };

// Who a file belongs to: the user's id on POSIX, the owner's security identifier (as
// "S-1-5-...") on Windows. Empty when the system does not say.
struct FileOwner {
    std::string id;
    bool operator==(const FileOwner&) const = default;
};

// What tells a file we made under a copy's name from one put there by someone else.
struct FileFacts {
    bool regular = false;  // a regular file itself, never a link to one
    FileOwner owner;
    unsigned long long names = 0;   // how many names it has in its folders
    unsigned long long device = 0;  // with the inode: which file it is, as FileState says
    unsigned long long inode = 0;
};

// A file opened for reading only, judged and read through the one handle, so the file
// that was checked is the file that is read. Others may read, write and rename it meanwhile.
class ReadOnlyFile {
  public:
    // With Links::kRefused a link at the path fails the open.
    explicit ReadOnlyFile(const std::string& path, Links links = Links::kFollowed);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isRegular() const;
    FileOwner owner() const;
    // How many names the file has in its folders.
    unsigned long long nameCount() const;
    // All of the above, and which file it is, as judged when opened.
    FileFacts facts() const;
    FileState state() const;
    // Up to `capacity` bytes from `offset`; 0 at or past the end.
    std::size_t readAt(std::int64_t offset, Byte* buffer, std::size_t capacity) const;

    struct Handle;  // the platform's own
    // A file the platform's code has opened already.
    explicit ReadOnlyFile(std::unique_ptr<Handle> handle);

  private:
    friend class NewCopy;
    std::unique_ptr<Handle> handle_;
};

// A new file in `folder`, written under a short temporary name of our own (a team file's
// name may be as long as a name can be, leaving no room for a suffix). While it is being
// written it is locked, so that a later run can tell one abandoned by a killed process
// from one still being written. It is removed unless committed, also when the user
// interrupts the process while it is written.
class NewCopy {
  public:
    // kCopy: the permissions `like` has (without execution), and its owner and group where
    // the process may set them. kSame: all of its permissions, owner and group, or the
    // file is not made (SystemError): a file to take `like`'s place.
    enum class Likeness { kCopy, kSame };
    NewCopy(const std::string& folder, const ReadOnlyFile& like, Likeness likeness = Likeness::kCopy);
    ~NewCopy();
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    void write(const Byte* data, std::size_t size);
    // The times `like` has (last written, last read, and on Windows made), for a new file
    // that stands for `like` itself rather than for a copy made now; after the last write.
    void keepTimesOf(const ReadOnlyFile& like);
    // On disk (the first time), then named `target`, the name itself made durable; never
    // in the place of a file already there: false then, and the file waits for another name.
    [[nodiscard]] bool commitAs(const std::string& target);
    // On disk, then in `target`'s place in one step, the file that stood there at that
    // step kept under the new name `keepAs`, which says it was made now, and the switch
    // made durable. `target` must be in the same folder. The file's attributes must have
    // come with Likeness::kSame. Unless done, nothing has changed.
    enum class Replaced {
        kDone,
        kNameTaken,  // `keepAs` is taken: try another name
        kRefused,    // the file system takes no second name, or another program holds the
                     // file so that it cannot be renamed (Windows), or a file is mounted
                     // at `target`: write it in place. (On Windows, where another program
                     // put its own file at `target` part-way, the file that stood there
                     // before is left as the copy `keepAs`.)
    };
    [[nodiscard]] Replaced replace(const std::string& target, const std::string& keepAs);
    // After kDone, where the system could not switch the two in one step and another
    // program put its own file at `target` in between: the file the switch took out of
    // `target`'s place, which `keepAs` does not hold, to be kept under another name.
    // Nothing otherwise.
    std::unique_ptr<ReadOnlyFile> switchedOutNotKept();

    struct Handle;  // the platform's own

  private:
    std::unique_ptr<Handle> handle_;
};

// Removes the temporary copies in `folder` that no process is writing any more: those a
// killed process left. Only our own names, only files of this user's (in a folder others
// may write, another user's temporary is theirs), and only when unlocked; best effort.
void removeAbandonedCopies(const std::string& folder);

struct FolderEntry {
    std::string name;
    FileFacts facts;
    std::chrono::system_clock::time_point modified;
};
// The entries of `folder` whose names `wanted` takes (every entry would cost a look at
// each file of a game's folder); none when there is no such folder. A folder that cannot
// be read raises SystemError: it may hold copies all the same.
std::vector<FolderEntry> listFolder(const std::string& folder,
                                    const std::function<bool(std::string_view name)>& wanted);
// A file of `owner`'s under a copy's name may be a copy we made of the team file at
// `teamFile`: this user's, or the team file's owner's (a copy made by root keeps the file's
// owner). Anyone else's is planted.
bool mayHaveMadeCopies(const FileOwner& owner, const std::string& teamFile);
// False when the file could not be removed.
bool removeFile(const std::string& path);
// Makes `folder` and the folders above it that are missing, for this user alone.
void makeFolders(const std::string& folder);
// Why copies may not be kept in or read from `folder`, below the user's own copies folder
// `root`: every folder from the one holding `root` down must be a real folder (no link)
// that belongs to this user and that no one else may change, and those above it may be
// changed by no one but this user and the administrator (as ssh asks of its own files).
// Nothing when it may.
std::optional<std::string> whyNotPrivate(const std::string& root, const std::string& folder);

// The folder part and the name part of a path ("." for a bare name).
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
std::string joined(const std::string& folder, const std::string& name);
// A name of this length still fits a folder entry.
bool nameFits(const std::string& name);
// `path` with its name part as the folder holds it, or as given when no such file is
// there: Windows takes one file under many names (any letter case, a trailing dot or
// space, its 8.3 name), and each must give the copies the same name.
std::string withNameOnDisk(const std::string& path);
// Whether two names of entries in one folder name the same entry, compared as the file
// system compares them (on Windows regardless of letter case).
bool sameName(std::string_view a, std::string_view b);

// The full path of an existing file, links resolved: one file, one text.
std::optional<std::string> fullPath(const std::string& path);
// A full path as a relative one that names it whole (on Windows the drive "C:" becomes
// "C", a share \\server\share becomes UNC\server\share): where, under a folder of this
// user's, that file's copies go.
std::string mirrored(const std::string& fullPath);
// The folder of this user's own where copies go when a team file's folder cannot take
// them, from the environment: nothing when it names none.
std::optional<std::string> perUserCopiesFolder();

// How the file at `path` stands now; nothing when it cannot be looked at.
std::optional<FileState> stateOf(const std::string& path);

}  // namespace teamfile::system_files
