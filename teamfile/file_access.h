// Byte-level access to the team file. The operations reach the file only through
// FileAccess, so tests can put a failing fake in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "layout.h"

namespace teamfile {

class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // Opens an existing regular file for reading and writing (never creates one),
    // closing any earlier handle first. The position starts at 0.
    virtual void open(const std::string& path) = 0;
    // Any offset is accepted, also at or past the end; reads there fail.
    virtual void seek(std::int64_t offset) = 0;
    virtual Byte readByte() = 0;
    // Past the end this extends the file up to and including the byte.
    virtual void writeByte(Byte b) = 0;
    // Reads up to `capacity` bytes from the position and advances past them;
    // 0 means the position is at or past the end.
    virtual std::size_t readBlock(Byte* buffer, std::size_t capacity) = 0;
    virtual bool atEnd() = 0;
    virtual std::int64_t size() = 0;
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

}  // namespace teamfile
