#include "teamfile/win32/virtual_store.h"

#include <windows.h>

#include <array>

#include "teamfile/access/io_error.h"
#include "teamfile/win32/wide_text.h"

namespace teamfile::win32 {

namespace {

bool sameLetters(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// True when `path` is `folder` or lies below it.
bool liesUnder(std::wstring_view path, std::wstring folder) {
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty() || path.size() <= folder.size()) return false;
    return sameLetters(path.substr(0, folder.size()), folder) &&
           (path[folder.size()] == L'\\' || path[folder.size()] == L'/');
}

}  // namespace

std::optional<std::wstring> virtualStoreCopyOf(std::wstring_view fullPath,
                                               const Environment& environment) {
    std::wstring_view path = fullPath;
    if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
    // Only a path on a drive is redirected.
    if (path.size() < 3 || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/')) return std::nullopt;
    const auto local = environment(L"LOCALAPPDATA");
    if (!local || local->empty()) return std::nullopt;
    for (const wchar_t* redirected : {L"ProgramFiles", L"ProgramFiles(x86)", L"SystemRoot"}) {
        const auto folder = environment(redirected);
        if (folder && liesUnder(path, *folder)) {
            std::wstring copy = *local;
            if (copy.back() != L'\\') copy += L'\\';
            return copy + L"VirtualStore" + std::wstring(path.substr(2));
        }
    }
    return std::nullopt;
}

namespace {

std::optional<std::wstring> existingCopyOf(const std::wstring& path) {
    const auto copy = virtualStoreCopyOf(fullPathName(path).value_or(path), environmentVariable);
    if (!copy) return std::nullopt;
    try {
        const DWORD attributes = GetFileAttributesW(widePath(utf8FromWide(*copy)).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return copy;
        }
    } catch (const IoError&) {
        // A path that is no text has no copy either.
    }
    return std::nullopt;
}

}  // namespace

std::wstring fileTheGameUses(const std::wstring& path) {
    return existingCopyOf(path).value_or(path);
}

std::optional<std::string> perUserCopyInUse(const std::string& path) {
    try {
        const auto copy = existingCopyOf(wideFromUtf8(path));
        if (copy) return utf8FromWide(*copy);
    } catch (const IoError&) {
        // Nor has a path that is no UTF-8.
    }
    return std::nullopt;
}

}  // namespace teamfile::win32
