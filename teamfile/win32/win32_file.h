// FileAccess on Windows handles, through the wide-character API so any path opens: one
// request per byte read or per field written, nothing buffered.
#pragma once

#include "teamfile/access/file_access.h"
#include "teamfile/win32/unique_handle.h"

namespace teamfile {

class Win32File final : public FileAccess {
  public:
    Win32File() = default;
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;
    ~Win32File() override = default;

    // Once per process, before any file is opened: a drive with no disc in it fails the
    // open with its error code instead of stopping the program with a system dialog.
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
    bool isOpen() const override { return static_cast<bool>(file_); }

  private:
    void requireOpen() const;

    win32::UniqueHandle file_;
    std::int64_t position_ = 0;
};

}  // namespace teamfile
