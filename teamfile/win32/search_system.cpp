// The search's folder listings and file identities on Windows: FindFirstFileExW's basic
// information gives each entry's attributes without opening it, and the volume serial
// number and file index tell one file from another.
#include "teamfile/search/search_system.h"

#include <windows.h>

#include "teamfile/access/io_error.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/virtual_store.h"
#include "teamfile/win32/wide_text.h"

namespace teamfile {

namespace search_system {

namespace {

// The path as the system takes it; nothing for a path that is no text.
std::optional<std::wstring> systemPath(const std::string& path) {
    // widePath throws IoError for a path that is not valid text; callers get an empty optional
    // instead and treat the path as absent.
    try {
        return win32::widePath(path);
    } catch (const IoError&) {
        return std::nullopt;
    }
}

// Opened for no access but its information, whatever other programs hold; folders too.
std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(const std::string& path) {
    const auto wide = systemPath(path);
    if (!wide) return std::nullopt;
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders and files
    // share this one path to their identity.
    const win32::UniqueHandle file(
        ::CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !::GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    // Folders skip the disk-type check; only non-folders must be files on a disk.
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        ::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return std::nullopt;  // a device or a pipe under a file's name
    }
    return information;
}

Identity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    // The two index halves make one 64-bit number: high 2 and low 5 give 0x200000005.
    return {
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

bool isFolder(const BY_HANDLE_FILE_INFORMATION& information) {
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::vector<Entry> listFolder(const std::string& folder, std::size_t most) {
    std::vector<Entry> entries;
    // The pattern is the folder joined with "*", which matches every entry in it.
    const auto pattern = systemPath(paths::joined(folder, "*", paths::PathStyle::kWindows));
    // A limit of zero returns no entries without opening a listing.
    if (!pattern || most == 0) return entries;
    WIN32_FIND_DATAW data{};
    const HANDLE listing =
        ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring_view name = data.cFileName;
        // In a do-while, continue jumps to the loop's condition, so a skipped "." or ".." still
        // fetches the next entry.
        if (name == L"." || name == L"..") continue;
        // A link or a junction may lead to a folder.
        const DWORD folderLike = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        // Entries whose name fails to convert would throw out of this function; the folder flag is
        // true for a reparse point even when it leads to a file.
        entries.push_back({win32::utf8FromWide(name), (data.dwFileAttributes & folderLike) != 0});
    } while (entries.size() < most && ::FindNextFileW(listing, &data));
    ::FindClose(listing);
    return entries;
}

std::optional<Identity> regularFileIdentity(const std::string& path) {
    const auto information = informationOf(path);
    // A folder has an identity here too, but this asks for a file, so it gives nothing.
    if (!information || isFolder(*information)) return std::nullopt;
    return identityOf(*information);
}

std::optional<Identity> folderIdentity(const std::string& path) {
    const auto information = informationOf(path);
    if (!information || !isFolder(*information)) return std::nullopt;
    return identityOf(*information);
}

std::optional<std::string> smallTextFile(const std::string& path, std::size_t most) {
    const auto wide = systemPath(path);
    if (!wide) return std::nullopt;
    const win32::UniqueHandle file(::CreateFileW(
        wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    // Only a disk file no larger than `most` bytes is read; a larger one gives nothing rather than
    // a cut-off text.
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) > most) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file skips ReadFile and gives an empty string; otherwise one ReadFile call reads
    // the whole size.
    if (!text.empty() &&
        !::ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) {
        return std::nullopt;
    }
    // Trimmed to the bytes actually read, so a file that shrank after its size was taken gives
    // only what was there.
    text.resize(got);
    return text;
}

bool perUserCopyInUse(const std::string& path) {
    // True when the win32 lookup gives any value at all.
    return win32::perUserCopyInUse(path).has_value();
}

}  // namespace search_system

namespace {

// Steam's folder as its installer records it for the user, else where it installs.
std::optional<std::string> steamFolder() {
    wchar_t value[MAX_PATH * 2];
    // RegGetValueW takes the buffer's size in bytes, not in wide characters.
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ,
                       nullptr, value, &size) == ERROR_SUCCESS &&
        value[0] != L'\0') {
        return win32::utf8FromWide(value);
    }
    const auto programFiles = win32::environmentVariable(L"ProgramFiles(x86)");
    if (!programFiles) return std::nullopt;
    return paths::joined(win32::utf8FromWide(*programFiles), "Steam", paths::PathStyle::kWindows);
}

std::vector<std::string> fixedDrives() {
    std::vector<std::string> drives;
    const DWORD mask = ::GetLogicalDrives();
    // Bit 0 of the mask is drive A: a mask of 0b101 checks A: and C: only.
    for (int letter = 0; letter < 26; ++letter) {
        if ((mask & (1u << letter)) == 0) continue;
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', L'\0'};
        // Only fixed drives are kept; removable, network and optical drives are left out.
        if (::GetDriveTypeW(root) == DRIVE_FIXED) drives.push_back(win32::utf8FromWide(root));
    }
    return drives;
}

}  // namespace

SearchStart searchStartOfThisUser() {
    SearchStart start;
    start.style = paths::PathStyle::kWindows;
    start.steamFolder = steamFolder();
    // When LOCALAPPDATA is unset, localAppData stays empty.
    if (const auto local = win32::environmentVariable(L"LOCALAPPDATA")) {
        start.localAppData = win32::utf8FromWide(*local);
    }
    start.fixedDrives = fixedDrives();
    return start;
}

}  // namespace teamfile
