// FileAccess on POSIX descriptors: one system call per byte read or written, nothing
// buffered, so every byte written has reached the system before the next step.
#pragma once

#include "file_access.h"

namespace teamfile {

class PosixFile final : public FileAccess {
  public:
    PosixFile() = default;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() override;

    void open(const std::string& path) override;
    void seek(std::int64_t offset) override;
    Byte readByte() override;
    void writeByte(Byte b) override;
    std::size_t readBlock(Byte* buffer, std::size_t capacity) override;
    bool atEnd() override;
    std::int64_t size() override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }

  private:
    void requireOpen() const;

    int fd_ = -1;
    std::int64_t position_ = 0;
};

}  // namespace teamfile
