#include "teamfile/win32/virtual_store.h"

#include <windows.h>

#include <array>
#include <vector>

#include "teamfile/access/io_error.h"
#include "teamfile/access/system_files.h"
#include "teamfile/text/messages.h"
#include "teamfile/text/user_error.h"
#include "teamfile/win32/unique_handle.h"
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

// The folders whose files an older game is given per-user copies of.
constexpr const wchar_t* kRedirected[] = {L"ProgramFiles", L"ProgramFiles(x86)", L"SystemRoot"};

std::wstring_view withoutLongPrefix(std::wstring_view path) {
    if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
    return path;
}

}  // namespace

std::optional<std::wstring> virtualStoreCopyOf(std::wstring_view fullPath,
                                               const Environment& environment) {
    const std::wstring_view path = withoutLongPrefix(fullPath);
    // Only a path on a drive is redirected.
    if (path.size() < 3 || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/')) return std::nullopt;
    const auto local = environment(L"LOCALAPPDATA");
    if (!local || local->empty()) return std::nullopt;
    for (const wchar_t* redirected : kRedirected) {
        const auto folder = environment(redirected);
        if (folder && liesUnder(path, *folder)) {
            std::wstring copy = *local;
            if (copy.back() != L'\\') copy += L'\\';
            return copy + L"VirtualStore" + std::wstring(path.substr(2));
        }
    }
    return std::nullopt;
}

std::optional<std::wstring> originalOfVirtualStoreCopy(std::wstring_view fullPath,
                                                       const Environment& environment) {
    const std::wstring_view path = withoutLongPrefix(fullPath);
    const auto local = environment(L"LOCALAPPDATA");
    if (!local || local->empty()) return std::nullopt;
    std::wstring store = *local;
    while (!store.empty() && (store.back() == L'\\' || store.back() == L'/')) store.pop_back();
    store += L"\\VirtualStore";
    if (!liesUnder(path, store)) return std::nullopt;
    const std::wstring_view below = path.substr(store.size());  // from its separator on
    for (const wchar_t* redirected : kRedirected) {
        const auto folder = environment(redirected);
        if (!folder || folder->size() < 2 || (*folder)[1] != L':') continue;
        std::wstring original = folder->substr(0, 2) + std::wstring(below);
        if (liesUnder(original, *folder)) return original;
    }
    return std::nullopt;
}

namespace {

// Whether Windows would send a game run as this process runs to the VirtualStore: never
// when its token does not allow it, as for a process run as administrator, which reads and
// writes the file under Program Files itself (and so does this program run so). Where the
// system does not say (Wine), it would.
bool gamesAreRedirected() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return true;
    const UniqueHandle token(raw);
    DWORD allowed = 0;
    DWORD size = 0;
    return !::GetTokenInformation(token.get(), TokenVirtualizationAllowed, &allowed,
                                  sizeof allowed, &size) ||
           allowed != 0;
}

std::optional<std::wstring> copyPlaceOf(const std::wstring& path) {
    if (!gamesAreRedirected()) return std::nullopt;
    return virtualStoreCopyOf(fullPathName(path).value_or(path), environmentVariable);
}

std::optional<std::wstring> existingCopyOf(const std::wstring& path) {
    const auto copy = copyPlaceOf(path);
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

namespace {

class PerUserCopyError final : public UserError {
  public:
    PerUserCopyError(const std::string& copy, std::string_view cause)
        : UserError(messages::cannotMakePerUserCopy(copy, cause)) {}
};

// The bytes read at a time.
constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

}  // namespace

std::optional<std::string> fileWhosePerUserCopyIs(const std::string& path) {
    try {
        if (!gamesAreRedirected()) return std::nullopt;
        const std::wstring wide = wideFromUtf8(path);
        const auto original =
            originalOfVirtualStoreCopy(fullPathName(wide).value_or(wide), environmentVariable);
        const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
        if (!original || attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return std::nullopt;
        }
        return utf8FromWide(*original);
    } catch (const IoError&) {
        return std::nullopt;  // a path that is no UTF-8 is no copy
    }
}

std::optional<std::string> perUserCopyPlaceOf(const std::string& path) {
    const auto place = copyPlaceOf(wideFromUtf8(path));
    if (!place) return std::nullopt;
    return utf8FromWide(*place);
}

std::optional<std::string> perUserCopyMadeFor(const std::string& path) {
    if (auto existing = perUserCopyInUse(path)) return existing;
    const auto place = perUserCopyPlaceOf(path);
    if (!place) return std::nullopt;
    const std::string& copy = *place;
    const std::string folder = system_files::folderOf(copy);
    try {
        const system_files::ReadOnlyFile original(path);
        const FileState judged = original.state();
        system_files::makeFolders(folder);
        // What a process killed while making one left.
        system_files::removeAbandonedCopies(folder);
        system_files::NewCopy made(folder, original);
        std::vector<Byte> block(kCopyBlock);
        std::int64_t copied = 0;
        while (const std::size_t n = original.readAt(copied, block.data(), block.size())) {
            made.write(block.data(), n);
            copied += static_cast<std::int64_t>(n);
        }
        if (copied != judged.size || !(original.state() == judged)) {
            throw PerUserCopyError(copy, messages::kChangedWhileCopied);
        }
        made.keepTimesOf(original);
        // A copy made meanwhile, by the game or another of our processes, is the one in use.
        (void)made.commitAs(copy);
    } catch (const system_files::SystemError& e) {
        throw PerUserCopyError(copy, e.what());
    }
    return copy;
}

}  // namespace teamfile::win32
