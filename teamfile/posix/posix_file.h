// FileAccess on POSIX descriptors: one system call per byte read or per field written,
// nothing buffered, so every field written has reached the system before the next step.
#pragma once

#include "teamfile/access/file_access.h"

namespace teamfile {

class PosixFile final : public FileAccess {
  public:
    PosixFile() = default;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() override;

    // Once per process, before any file is opened: a file-size limit then fails a write
    // with "Disk full" instead of killing the process with SIGXFSZ part-way through, and a
    // standard descriptor the process was started without is taken by /dev/null, read
    // only, so a team file can never be opened as standard output (where "Team saved!"
    // would be written into it) and output there fails as it would have.
    static void prepareProcess();

    using FileAccess::open;
    void open(const std::string& path, Access access) override;
    void seek(std::int64_t offset) override;
    Byte readByte() override;
    void write(const Byte* data, std::size_t size) override;
    void truncate(std::int64_t size) override;
    void reserve(std::int64_t size) override;
    void flush() override;
    std::size_t readBlock(Byte* buffer, std::size_t capacity) override;
    std::int64_t size() override;
    FileState state() override;
    bool isNamedBy(const std::string& path) override;
    std::optional<std::string> nameNow() override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }

  private:
    void requireOpen() const;

    int fd_ = -1;
    std::string path_;  // as opened, for FileEvents
    std::int64_t position_ = 0;
};

}  // namespace teamfile
