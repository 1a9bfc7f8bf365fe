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
    if (c == '\n') sync();
    return c;
}

std::streamsize ConsoleOutput::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos) sync();
    return count;
}

int ConsoleOutput::sync() {
    if (pending_.empty()) return 0;
    // Output with nowhere to go has not been written.
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return -1;
    const std::size_t ready = isConsole_ ? wholeCharacters(pending_) : pending_.size();
    bool written = true;
    if (isConsole_) {
        // Bytes that are no UTF-8 show as U+FFFD rather than stopping the output.
        const int length = static_cast<int>(ready);
        std::wstring wide(ready, L'\0');
        wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(
            CP_UTF8, 0, pending_.data(), length, wide.data(), length)));
        DWORD n = 0;
        written = ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &n,
                                  nullptr) != 0;
    } else {
        DWORD n = 0;
        written = ::WriteFile(handle_, pending_.data(), static_cast<DWORD>(ready), &n, nullptr) != 0 &&
                  n == ready;
    }
    pending_.erase(0, ready);
    return written ? 0 : -1;
}

}  // namespace cli
