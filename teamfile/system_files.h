// What the safety copies need from the operating system, with one implementation per
// platform (posix/, win32/); everything above it stays free of platform headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "teamfile/file_state.h"
#include "teamfile/io_error.h"
#include "teamfile/layout.h"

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

// A file opened for reading only, judged and read through the one handle, so the file
// that was checked is the file that is read. Others may read, write and rename it meanwhile.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isRegular() const;
    FileState state() const;
    // Up to `capacity` bytes from `offset`; 0 at or past the end.
    std::size_t readAt(std::int64_t offset, Byte* buffer, std::size_t capacity) const;

    struct Handle;  // the platform's own

  private:
    friend class ReplacementFile;
    std::unique_ptr<Handle> handle_;
};

// A new file that takes the place of `target` only once it is complete and on disk. It is
// written under a short temporary name of our own in target's folder (target's name may be
// as long as a name can be, leaving no room for a suffix), and that temporary file is
// removed unless committed, also when the user interrupts the process while it is written.
class ReplacementFile {
  public:
    // The new file gets the permissions `like` has, where the platform has any.
    ReplacementFile(const std::string& target, const ReadOnlyFile& like);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void write(const Byte* data, std::size_t size);
    // On disk, then renamed over `target`, the rename itself made durable.
    void commit();

    struct Handle;  // the platform's own

  private:
    std::unique_ptr<Handle> handle_;
};

// How the file at `path` stands now; nothing when it cannot be looked at.
std::optional<FileState> stateOf(const std::string& path);

}  // namespace teamfile::system_files
