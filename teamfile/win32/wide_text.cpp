#include "teamfile/win32/wide_text.h"

#include <windows.h>

#include <limits>

#include "teamfile/win32/win32_error.h"

namespace teamfile::win32 {

std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ioErrorFromWin32(ERROR_FILENAME_EXCED_RANGE);
    }
    const int length = static_cast<int>(text.size());
    const int needed =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed == 0) throw ioErrorFromWin32(::GetLastError());
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed);
    return wide;
}

std::string utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

std::wstring widePath(const std::string& path) {
    std::wstring wide = wideFromUtf8(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    // CreateDirectoryW keeps room for an 8.3 name below the limit. The limit holds for the
    // full path, so a short relative path in a deep current folder passes it too.
    constexpr std::size_t kClassicLimit = MAX_PATH - 12;
    const auto full = fullPathName(wide);
    if (!full || full->size() < kClassicLimit) return wide;
    // \\server\share\... becomes \\?\UNC\server\share\...
    if (full->rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full->substr(2);
    return L"\\\\?\\" + *full;
}

namespace {

// What `get` writes into a buffer of the size given, asking again with the size it says it
// needs when the first buffer is too small: one call for the usual short text.
template <typename Get>
std::optional<std::wstring> wholeText(Get get) {
    std::wstring text(MAX_PATH, L'\0');
    DWORD n = get(text.data(), static_cast<DWORD>(text.size()));
    if (n >= text.size()) {
        text.resize(n);
        n = get(text.data(), static_cast<DWORD>(text.size()));
    }
    if (n == 0 || n >= text.size()) return std::nullopt;
    text.resize(n);
    return text;
}

}  // namespace

std::optional<std::wstring> fullPathName(const std::wstring& path) {
    return wholeText([&](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
}

std::optional<std::wstring> environmentVariable(const wchar_t* name) {
    return wholeText([&](wchar_t* buffer, DWORD size) {
        return ::GetEnvironmentVariableW(name, buffer, size);
    });
}

std::optional<std::wstring> finalPathName(void* file) {
    return wholeText([&](wchar_t* buffer, DWORD size) {
        return ::GetFinalPathNameByHandleW(file, buffer, size, 0);
    });
}

}  // namespace teamfile::win32
