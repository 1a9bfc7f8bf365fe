#include "teamfile/win32/win32_error.h"

#include <windows.h>

#include <memory>

#include "teamfile/win32/wide_text.h"

namespace teamfile::win32 {

IoError ioErrorFromWin32(unsigned long err) {
    switch (err) {
        case ERROR_HANDLE_EOF:
            return IoError(io_code::kReadBeyondEnd);
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
            return IoError(io_code::kDiskFull);
        default:
            // 2 to 5 are the system's own codes for the table's first four rows.
            return IoError(static_cast<int>(err));
    }
}

std::string systemMessage(unsigned long err) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owner(text, &::LocalFree);
    if (length == 0) return "system error " + std::to_string(err);
    std::wstring_view message(text, length);
    // The system ends its sentences with a period and a line break; the caller adds its own.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.remove_suffix(1);
    }
    return utf8FromWide(message);
}

}  // namespace teamfile::win32
