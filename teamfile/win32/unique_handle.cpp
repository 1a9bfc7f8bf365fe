/*
 * Closes the held handle when the owner is destroyed or move-assigned another; null means none
 * held.
 */
#include "teamfile/win32/unique_handle.h"

#include <windows.h>

namespace teamfile::win32 {

// Storing INVALID_HANDLE_VALUE as null keeps one empty state.
UniqueHandle::UniqueHandle(void* handle)
    : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}

UniqueHandle::~UniqueHandle() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = other.release();
    }
    return *this;
}

}  // namespace teamfile::win32
