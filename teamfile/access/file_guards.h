// What a save or a restore holds around its writes: the lock between our own processes and
// interrupting signals kept waiting. Apart from FileAccess, so a fake of the bytes need not
// fake the guards, nor a fake of the guards the bytes.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "teamfile/access/file_state.h"
#include "teamfile/text/messages.h"
#include "teamfile/text/user_error.h"

namespace teamfile {

// Something held until it is destroyed: a lock, signals kept waiting.
class Hold {
  public:
    virtual ~Hold() = default;
};

// The lock our own processes take on a team file, held until destroyed: it covers the one
// file the path named when it was taken, and no file put in that file's place since.
class FileLock : public Hold {
  public:
    explicit FileLock(const FileState& locked) : locked_(locked) {}
    // True when the file in `open` is the one locked.
    bool covers(const FileState& open) const {
        return open.device == locked_.device && open.inode == locked_.inode;
    }

  private:
    FileState locked_;
};

// Another of our processes held the file for longer than a save waits.
class FileBusyError : public FileError {
  public:
    FileBusyError() : FileError(std::string(messages::kFileBusy)) {}
};

// How long a save waits for another of our processes to finish with the file.
inline constexpr std::chrono::milliseconds kLockWait{5000};

class FileGuards {
  public:
    virtual ~FileGuards() = default;

    // Serialises our own processes (the window, the companion) on the file at `path`:
    // held, no other holder can take it. Waits at most `wait`, then raises
    // FileBusyError; a path that names no file we could open for writing fails as that
    // open would. Advisory: the game and other programs never see it.
    virtual std::unique_ptr<FileLock> lockAgainstOurOwn(const std::string& path,
                                                        std::chrono::milliseconds wait) = 0;
    // Keeps interrupting signals (Ctrl-C, hang-up, terminate) waiting while held, so a
    // save is never cut off between two fields; they arrive when the hold ends.
    virtual std::unique_ptr<Hold> holdInterruptions() = 0;
};

}  // namespace teamfile
