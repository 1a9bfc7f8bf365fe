// FileAccess over bytes in memory, for fuzzing the operations without touching a disk, and
// the guards that go with it. Block reads can be cut short, so a search across block
// boundaries gets exercised.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/posix/errno_error.h"

namespace fuzzing {

// The one file in memory: nothing else changes or replaces it.
inline constexpr teamfile::FileState kMemoryFile{0, 1};

// The file the fuzzers pass to the operations. Its position moves over a byte vector that can
// grow. Each call other than size, state, the two name checks and isOpen needs an open file and
// otherwise throws the EBADF error.
class MemoryFile final : public teamfile::FileAccess {
  public:
    // The block limit is raised to at least 1. With 0, readBlock would return 0 in the middle of
    // the file, and callers take 0 to mean the end.
    explicit MemoryFile(std::vector<teamfile::Byte> bytes, std::size_t largestBlock = 1 << 18)
        : bytes_(std::move(bytes)), largestBlock_(std::max<std::size_t>(1, largestBlock)) {}

    const std::vector<teamfile::Byte>& bytes() const { return bytes_; }
    // Counts every call to open, also one made while the file is already open.
    int openCount() const { return opens_; }

    using teamfile::FileAccess::open;
    // The path and the access are ignored. A reopen keeps the bytes and only puts the position
    // back to 0, so earlier writes can be read back.
    void open(const std::string&, teamfile::Access) override {
        open_ = true;
        position_ = 0;
        ++opens_;
    }
    void seek(std::int64_t offset) override {
        requireOpen();
        // Offsets past the end are accepted, as FileAccess allows; only a negative one fails.
        if (offset < 0) throw teamfile::ioErrorFromErrno(EINVAL);
        position_ = offset;
    }
    teamfile::Byte readByte() override {
        requireOpen();
        if (position_ >= size()) throw teamfile::IoError(teamfile::io_code::kReadBeyondEnd);
        return bytes_[static_cast<std::size_t>(position_++)];
    }
    // Writing past the end fills the gap with zeros. For example, 2 bytes written at position 10
    // of a 4-byte file give 12 bytes, and bytes 4 to 9 are 0.
    void write(const teamfile::Byte* data, std::size_t size) override {
        requireOpen();
        const auto at = static_cast<std::size_t>(position_);
        if (at + size > bytes_.size()) bytes_.resize(at + size, 0);
        std::copy_n(data, size, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
        position_ += static_cast<std::int64_t>(size);
    }
    // The position is left where it is, and a larger size grows the file with zeros.
    void truncate(std::int64_t size) override {
        requireOpen();
        bytes_.resize(static_cast<std::size_t>(size));
    }
    // Only grows the file; a smaller size changes nothing.
    void reserve(std::int64_t size) override {
        requireOpen();
        if (size > this->size()) bytes_.resize(static_cast<std::size_t>(size), 0);
    }
    void flush() override { requireOpen(); }
    std::size_t readBlock(teamfile::Byte* buffer, std::size_t capacity) override {
        requireOpen();
        if (position_ >= size()) return 0;
        // Takes the smallest of the three. With a capacity of 4096, a limit of 7 and 20 bytes
        // left, n is 7, so a scan sees short blocks.
        const std::size_t n =
            std::min({capacity, largestBlock_, static_cast<std::size_t>(size() - position_)});
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += static_cast<std::int64_t>(n);
        return n;
    }
    std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }
    // Device and inode always come from kMemoryFile, so the lock from MemoryGuards covers this
    // file. modifiedNs stays 0, so the state changes only when the size does.
    teamfile::FileState state() override {
        teamfile::FileState now = kMemoryFile;
        now.size = size();
        return now;
    }
    // Every path names this file and a name is always left, so the file never looks replaced.
    bool isNamedBy(const std::string&) override { return true; }
    std::optional<std::string> nameNow() override { return "memory"; }
    // Closing a file that is already closed throws EBADF; CloseOnExit avoids this by checking
    // isOpen first.
    void close() override {
        requireOpen();
        open_ = false;
    }
    bool isOpen() const override { return open_; }

  private:
    void requireOpen() const {
        if (!open_) throw teamfile::ioErrorFromErrno(EBADF);
    }

    std::vector<teamfile::Byte> bytes_;
    std::size_t largestBlock_;
    std::int64_t position_ = 0;
    bool open_ = false;
    int opens_ = 0;
};

// One process, nothing to serialise against and no signals to hold.
class MemoryGuards final : public teamfile::FileGuards {
  public:
    std::unique_ptr<teamfile::FileLock> lockAgainstOurOwn(const std::string&,
                                                          std::chrono::milliseconds) override {
        // Made from kMemoryFile so that covers() matches MemoryFile::state(). The path and the
        // wait are ignored, so FileBusyError is never raised.
        return std::make_unique<teamfile::FileLock>(kMemoryFile);
    }
    std::unique_ptr<teamfile::Hold> holdInterruptions() override {
        // A plain Hold that holds nothing.
        return std::make_unique<teamfile::Hold>();
    }
};

}  // namespace fuzzing
