// The safety copy's system calls on Windows but the making of a new copy (new_copy.cpp):
// wide-character handles, folder listings.
#include "teamfile/access/system_files.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>

#include "teamfile/access/paths.h"
#include "teamfile/win32/folder_search.h"
#include "teamfile/win32/handle_state.h"
#include "teamfile/win32/system_files_common.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_error.h"

namespace teamfile::system_files {

void fail(DWORD err) {
    throw SystemError(win32::systemMessage(err), win32::ioErrorFromWin32(err));
}

void failWithLastError() {
    fail(::GetLastError());
}

namespace {

using win32::UniqueHandle;
using win32::utf8FromWide;
using win32::widePath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::chrono::system_clock::time_point timeFrom(const FILETIME& time) {
    // FILETIME counts 100 ns steps from 1601; the system clock from 1970.
    constexpr long long kStepsFrom1601To1970 = 116444736000000000LL;
    const long long steps =
        static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) -
        kStepsFrom1601To1970;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(steps * 100)));
}

// A security identifier as text ("S-1-5-21-..."); empty when it cannot be said.
std::string sidText(PSID sid) {
    LPWSTR text = nullptr;
    if (sid == nullptr || !::ConvertSidToStringSidW(sid, &text)) return {};
    std::string said;
    try {
        said = utf8FromWide(text);
    } catch (const IoError&) {
    }
    ::LocalFree(text);
    return said;
}

std::vector<FileOwner> ownOwners();

// The owner of the open file; an empty one when the system does not say. A file system
// that keeps no owners (FAT on a memory stick) gives every file to this user, as Linux
// gives every file of such a disk to the user who mounted it.
FileOwner ownerOf(HANDLE file) {
    DWORD flags = 0;
    if (::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
        (flags & FILE_PERSISTENT_ACLS) == 0) {
        const std::vector<FileOwner> own = ownOwners();
        return own.empty() ? FileOwner{} : own.front();
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    FileOwner found{sidText(owner)};
    ::LocalFree(descriptor);
    return found;
}

// The process's own user, and the owner it gives the files it makes: an administrator's
// elevated process makes files that belong to the Administrators group.
std::vector<FileOwner> ownOwners() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    const UniqueHandle token(raw);
    std::vector<FileOwner> owners;
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        ::GetTokenInformation(token.get(), kind, nullptr, 0, &size);
        if (size == 0) continue;
        std::vector<unsigned char> buffer(size);
        if (!::GetTokenInformation(token.get(), kind, buffer.data(), size, &size)) continue;
        // Both start with the SID's pointer: TOKEN_USER's User.Sid, TOKEN_OWNER's Owner.
        const PSID sid = kind == TokenUser
                             ? reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid
                             : reinterpret_cast<const TOKEN_OWNER*>(buffer.data())->Owner;
        if (FileOwner owner{sidText(sid)}; !owner.id.empty()) owners.push_back(owner);
    }
    return owners;
}

bool isOwn(const FileOwner& owner) {
    if (owner.id.empty()) return false;
    const std::vector<FileOwner> own = ownOwners();
    return std::find(own.begin(), own.end(), owner) != own.end();
}

// What a listed entry is, looked at through a handle that reads no byte of it.
FileFacts factsOf(const std::string& path, const WIN32_FIND_DATAW& found) {
    // A link is no regular file, whatever it points to.
    const DWORD kinds =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((found.dwFileAttributes & kinds) != 0) return {};
    const UniqueHandle file(::CreateFileW(widePath(path).c_str(),
                                          READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & kinds) != 0) {
        return {};
    }
    const FileState state = stateFrom(info);
    return {true, ownerOf(file.get()), info.nNumberOfLinks, state.device, state.inode};
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path, Links links)
    : handle_(std::make_unique<Handle>()) {
    // The link itself is opened, so that it is judged as what it is: no regular file.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL |
                        (links == Links::kRefused ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    handle_->file = UniqueHandle(::CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll,
                                               nullptr, OPEN_EXISTING, flags, nullptr));
    if (!handle_->file) failWithLastError();
    if (!::GetFileInformationByHandle(handle_->file.get(), &handle_->judged)) failWithLastError();
}

ReadOnlyFile::ReadOnlyFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::isRegular() const {
    const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return ::GetFileType(handle_->file.get()) == FILE_TYPE_DISK &&
           (handle_->judged.dwFileAttributes & kinds) == 0;
}

FileOwner ReadOnlyFile::owner() const {
    return ownerOf(handle_->file.get());
}

unsigned long long ReadOnlyFile::nameCount() const {
    return handle_->judged.nNumberOfLinks;
}

FileFacts ReadOnlyFile::facts() const {
    const FileState state = stateFrom(handle_->judged);
    return {isRegular(), owner(), nameCount(), state.device, state.inode};
}

FileState ReadOnlyFile::state() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle_->file.get(), &info)) failWithLastError();
    return stateFrom(info);
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, Byte* buffer, std::size_t capacity) const {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD n = 0;
    const auto asked = static_cast<DWORD>(std::min(capacity, kMaxRequest));
    if (!::ReadFile(handle_->file.get(), buffer, asked, &n, &where)) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_HANDLE_EOF) return 0;
        fail(err);
    }
    return n;
}

void removeAbandonedCopies(const std::string& folder) {
    for (const FolderEntry& entry :
         listFolder(folder, [](std::string_view name) { return paths::isTemporaryName(name); })) {
        if (!entry.facts.regular) continue;
        try {
            // Opened without sharing, which fails while its writer still holds it; removed
            // only when the file opened is this user's own.
            const UniqueHandle abandoned(
                ::CreateFileW(widePath(joined(folder, entry.name)).c_str(), DELETE | READ_CONTROL,
                              0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
            if (!abandoned || !isOwn(ownerOf(abandoned.get()))) continue;
            FILE_DISPOSITION_INFO remove{TRUE};
            ::SetFileInformationByHandle(abandoned.get(), FileDispositionInfo, &remove,
                                         sizeof remove);
        } catch (const IoError&) {
            // A name that is no text: not one of ours.
        }
    }
}

std::vector<FolderEntry> listFolder(const std::string& folder,
                                    const std::function<bool(std::string_view name)>& wanted) {
    std::vector<FolderEntry> entries;
    try {
        FolderSearch search(folder);
        for (; search.found(); search.next()) {
            const WIN32_FIND_DATAW& found = search.entry();
            std::string name;
            try {
                name = utf8FromWide(found.cFileName);
            } catch (const IoError&) {
                continue;  // a name that is no text is no name of ours
            }
            if (!wanted(name)) continue;
            entries.push_back(
                {name, factsOf(joined(folder, name), found), timeFrom(found.ftLastWriteTime)});
        }
    } catch (const IoError&) {
        // A folder whose path is no text: nothing to list.
    }
    return entries;
}

bool mayHaveMadeCopies(const FileOwner& owner, const std::string& teamFile) {
    if (owner.id.empty()) return false;
    if (isOwn(owner)) return true;
    try {
        const UniqueHandle team(::CreateFileW(widePath(teamFile).c_str(), READ_CONTROL, kShareAll,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                              nullptr));
        return team && ownerOf(team.get()) == owner;
    } catch (const IoError&) {
        return false;  // a path that is no text
    }
}

std::optional<std::string> whyNotPrivate(const std::string&, const std::string& folder) {
    try {
        const DWORD attributes = ::GetFileAttributesW(widePath(folder).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return folder + " is not a folder of this user's alone";
        }
    } catch (const IoError&) {
        return folder + " is no path";
    }
    return std::nullopt;
}

bool removeFile(const std::string& path) {
    try {
        return ::DeleteFileW(widePath(path).c_str()) != 0;
    } catch (const IoError&) {
        return false;
    }
}

void makeFolders(const std::string& folder) {
    // Each folder from the top down; the root (a drive, a share) is never made.
    for (std::size_t end = 0; end != std::string::npos;) {
        end = folder.find_first_of("\\/", end + 1);
        const std::string part = folder.substr(0, end);
        if (part.empty() || part.back() == ':' || (end != std::string::npos && end < 2)) continue;
        if (!::CreateDirectoryW(widePath(part).c_str(), nullptr)) {
            const DWORD err = ::GetLastError();
            // A share's own name, or the top of a path the system keeps us from, answers
            // "access denied" or "bad name" though it exists; only the last part must be made.
            if (err != ERROR_ALREADY_EXISTS &&
                (end == std::string::npos ||
                 (err != ERROR_ACCESS_DENIED && err != ERROR_INVALID_NAME &&
                  err != ERROR_BAD_NETPATH))) {
                fail(err);
            }
        }
    }
    const DWORD attributes = ::GetFileAttributesW(widePath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) failWithLastError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) fail(ERROR_DIRECTORY);
}

std::string folderOf(const std::string& path) {
    return paths::folderOf(path, kPathStyle);
}

std::string nameOf(const std::string& path) {
    return paths::nameOf(path, kPathStyle);
}

std::string joined(const std::string& folder, const std::string& name) {
    return paths::joined(folder, name, kPathStyle);
}

bool nameFits(const std::string& name) {
    try {
        return win32::wideFromUtf8(name).size() <= 255;
    } catch (const IoError&) {
        return false;
    }
}

std::string withNameOnDisk(const std::string& path) {
    // The name follows the last separator, or a drive's colon ("C:WG.WWP").
    const auto separator = path.find_last_of("\\/:");
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    // A wildcard would find some other file; no name on disk holds one.
    if (start == path.size() || path.find_first_of("*?<>\"", start) != std::string::npos) {
        return path;
    }
    try {
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileExW(widePath(path).c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) return path;
        ::FindClose(search);
        return path.substr(0, start) + utf8FromWide(found.cFileName);
    } catch (const IoError&) {
        return path;  // a path that is no text
    }
}

bool sameName(std::string_view a, std::string_view b) {
    try {
        const std::wstring wideA = win32::wideFromUtf8(a);
        const std::wstring wideB = win32::wideFromUtf8(b);
        return ::CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                      static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
    } catch (const IoError&) {
        return a == b;  // names that are no text are the same name only byte for byte
    }
}

std::optional<std::string> fullPath(const std::string& path) {
    try {
        const std::wstring wide = widePath(path);
        // The path the system itself gives the open file: links resolved, letters as the
        // folder has them.
        const UniqueHandle file(::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (file) {
            if (const auto final = win32::finalPathName(file.get())) return utf8FromWide(*final);
        }
        // A file gone meanwhile: its full path as written still says where its copies went.
        const auto full = win32::fullPathName(wide);
        if (!full) return std::nullopt;
        return utf8FromWide(*full);
    } catch (const IoError&) {
        return std::nullopt;
    }
}

std::string mirrored(const std::string& fullPath) {
    return paths::mirrored(fullPath, kPathStyle);
}

std::optional<std::string> perUserCopiesFolder() {
    const auto folder = win32::environmentVariable(L"LOCALAPPDATA");
    if (!folder) return std::nullopt;
    return joined(utf8FromWide(*folder), "Rostermill\\Copies");
}

std::optional<FileState> stateOf(const std::string& path) {
    try {
        const UniqueHandle file(::CreateFileW(widePath(path).c_str(), 0, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
        return stateFrom(info);
    } catch (const IoError&) {
        return std::nullopt;  // a path that is no text
    }
}

}  // namespace teamfile::system_files
