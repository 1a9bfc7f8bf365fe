#include "cli/console_output_win32.h"

#include <windows.h>

namespace cli {

namespace {

// How many bytes at the start of `text` form whole UTF-8 characters: a character split
// between two writes would show as two wrong ones.
std::size_t wholeCharacters(const std::string& text) {
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 3 && back < end &&
           (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) {
        ++back;
    }
    if (back < end) {
        const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > back + 1) return end - 1 - back;
    }
    return end;
}

}  // namespace

ConsoleOutput::ConsoleOutput(unsigned long standardHandle)
    : handle_(::GetStdHandle(standardHandle)) {
    DWORD mode = 0;
    isConsole_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
                 ::GetConsoleMode(handle_, &mode) != 0;
}

ConsoleOutput::~ConsoleOutput() {
    sync();
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n' && sync() != 0) return traits_type::eof();
    return c;
}

std::streamsize ConsoleOutput::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos && sync() != 0) return 0;
    return count;
}

int ConsoleOutput::sync() {
    if (failure_ != 0) {
        pending_.clear();
        return -1;
    }
    if (pending_.empty()) return 0;
    // Output with nowhere to go has not been written.
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
        failure_ = ERROR_INVALID_HANDLE;
        pending_.clear();
        return -1;
    }
    const std::size_t ready = isConsole_ ? wholeCharacters(pending_) : pending_.size();
    DWORD failed = 0;
    const auto lastError = [] {
        const DWORD err = ::GetLastError();
        return err != 0 ? err : static_cast<DWORD>(ERROR_WRITE_FAULT);
    };
    if (isConsole_) {
        // Bytes that are no UTF-8 show as U+FFFD rather than stopping the output.
        const int length = static_cast<int>(ready);
        std::wstring wide(ready, L'\0');
        wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(
            CP_UTF8, 0, pending_.data(), length, wide.data(), length)));
        DWORD n = 0;
        if (!::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &n, nullptr)) {
            failed = lastError();
        }
    } else {
        // A file or a pipe may take part of it; the rest goes after, until one write fails.
        for (std::size_t at = 0; at < ready && failed == 0;) {
            DWORD n = 0;
            if (!::WriteFile(handle_, pending_.data() + at, static_cast<DWORD>(ready - at), &n,
                             nullptr)) {
                failed = lastError();
            } else if (n == 0) {
                failed = ERROR_WRITE_FAULT;  // nothing taken and no cause given
            }
            at += n;
        }
    }
    if (failed != 0) {
        failure_ = failed;
        pending_.clear();
        return -1;
    }
    pending_.erase(0, ready);
    return 0;
}

}  // namespace cli
