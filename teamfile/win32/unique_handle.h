// The owner of one Windows handle, closed when it goes. Kept free of <windows.h>: a
// HANDLE is a void*.
#pragma once

namespace teamfile::win32 {

class UniqueHandle {
  public:
    UniqueHandle() = default;
    // Takes `handle`; INVALID_HANDLE_VALUE and null both mean none.
    explicit UniqueHandle(void* handle);
    ~UniqueHandle();
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept;
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    void* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives the handle up without closing it.
    void* release() {
        void* handle = handle_;
        handle_ = nullptr;
        return handle;
    }

  private:
    void* handle_ = nullptr;
};

}  // namespace teamfile::win32
