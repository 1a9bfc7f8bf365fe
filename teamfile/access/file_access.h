// Byte-level access to the team file. The operations reach the file only through
// FileAccess, so tests can put a failing fake in its place; the lock and the held signals
// are FileGuards' (file_guards.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "teamfile/text/user_error.h"

#include "teamfile/access/file_state.h"
#include "teamfile/format/layout.h"
#include "teamfile/text/messages.h"

namespace teamfile {

// What an open asks for. The window opens for reading and writing even to scan and load;
// the companion's reading commands ask for reading alone, so a read-only file or medium
// can still be listed and shown. A safety copy is read as well, but never through a link:
// one planted under a copy's name would have us read whatever it points to.
enum class Access { kReadWrite, kReadOnly, kSafetyCopy };

class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // Opens an existing regular file (never creates one), closing any earlier handle
    // first. The position starts at 0.
    virtual void open(const std::string& path, Access access) = 0;
    void open(const std::string& path) { open(path, Access::kReadWrite); }
    // Any offset is accepted, also at or past the end; reads there fail.
    virtual void seek(std::int64_t offset) = 0;
    virtual Byte readByte() = 0;
    // Writes the bytes at the position with one request, so no other reader ever sees a
    // field half written by us; fewer bytes stored than asked is "Disk full". Past the
    // end this extends the file.
    virtual void write(const Byte* data, std::size_t size) = 0;
    // Cuts the file to `size` bytes (only a restore from a safety copy does this).
    virtual void truncate(std::int64_t size) = 0;
    // Makes a shorter file `size` bytes long with the room for them taken on the disk, so
    // that writes up to there cannot run out of it (only a restore grows a file). A full
    // disk or a file-size limit fails it before the file has changed.
    virtual void reserve(std::int64_t size) = 0;
    // What was written is on the disk when this returns.
    virtual void flush() = 0;
    // Reads up to `capacity` bytes from the position and advances past them;
    // 0 means the position is at or past the end.
    virtual std::size_t readBlock(Byte* buffer, std::size_t capacity) = 0;
    virtual std::int64_t size() = 0;
    // Which file is open (device and inode) and how it stands now.
    virtual FileState state() = 0;
    // True while `path` names the open file: another program may have put another file in
    // its place by a rename.
    virtual bool isNamedBy(const std::string& path) = 0;
    // A path that names the open file now; an empty one when it has a name the system does
    // not tell; nothing when no name is left for it (it was replaced or removed).
    virtual std::optional<std::string> nameNow() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// Closes the file when an operation leaves its scope, also on failure. A close that
// fails while an error is already on its way is dropped: the first failure is the one
// the user needs to see.
class CloseOnExit {
  public:
    explicit CloseOnExit(FileAccess& file) : file_(file) {}
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;
    ~CloseOnExit() {
        if (file_.isOpen()) {
            try {
                file_.close();
            } catch (...) {
            }
        }
    }

  private:
    FileAccess& file_;
};

// True when the team marker still stands right before `teamPosition` in the open file:
// positions come from a scan, and a file rewritten since must not be read or written blind.
bool markerPrecedes(FileAccess& file, std::int64_t teamPosition);

}  // namespace teamfile
