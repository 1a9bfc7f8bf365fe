#include "cli/console_input_win32.h"

#include <windows.h>

#include <string_view>

#include "teamfile/win32/wide_text.h"

namespace cli {

ConsoleInput::ConsoleInput() : handle_(::GetStdHandle(STD_INPUT_HANDLE)) {
    DWORD mode = 0;
    isConsole_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
                 ::GetConsoleMode(handle_, &mode) != 0;
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) ended_ = true;
}

ConsoleInput::int_type ConsoleInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    buffer_.clear();
    while (buffer_.empty() && !ended_) {
        if (isConsole_) {
            wchar_t typed[1024];
            DWORD n = 0;
            if (!::ReadConsoleW(handle_, typed, 1024, &n, nullptr) || n == 0) {
                ended_ = true;
                break;
            }
            // Ctrl+Z at the start of a line ends console input, as the C library's does.
            if (typed[0] == 0x1A) {
                ended_ = true;
                break;
            }
            buffer_ = teamfile::win32::utf8FromWide(std::wstring_view(typed, n));
        } else {
            char bytes[4096];
            DWORD n = 0;
            // The end of a file, or of a pipe whose writer has closed it (ERROR_BROKEN_PIPE).
            if (!::ReadFile(handle_, bytes, sizeof bytes, &n, nullptr) || n == 0) {
                ended_ = true;
                break;
            }
            buffer_.assign(bytes, n);
        }
    }
    if (buffer_.empty()) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type(*gptr());
}

}  // namespace cli
