// The safety copy's system calls on Windows: wide-character handles, a temporary file
// made with CREATE_NEW and held without sharing while it is written, FlushFileBuffers, a
// rename through that handle that never replaces, folder listings.
#include "teamfile/system_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "teamfile/win32/handle_state.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_error.h"

namespace teamfile::system_files {

namespace {

using win32::UniqueHandle;
using win32::utf8FromWide;
using win32::widePath;

[[noreturn]] void fail(DWORD err) {
    throw SystemError(win32::systemMessage(err), win32::ioErrorFromWin32(err));
}

[[noreturn]] void failWithLastError() {
    fail(::GetLastError());
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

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

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::size_t lastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

// Our temporary copies are ".rostermill-" and six hexadecimal digits.
constexpr std::string_view kTemporaryPrefix = ".rostermill-";
constexpr std::size_t kTemporaryNameSize = kTemporaryPrefix.size() + 6;

bool isTemporaryName(std::string_view name) {
    return name.size() == kTemporaryNameSize &&
           name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix;
}

std::string temporaryName() {
    static std::mt19937 random{std::random_device{}()};
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    return std::string(kTemporaryPrefix) + suffix;
}

// The owner of a FindFirstFileW search.
class FolderSearch {
  public:
    explicit FolderSearch(const std::string& folder)
        : handle_(::FindFirstFileExW(widePath(joined(folder, "*")).c_str(), FindExInfoBasic,
                                     &found_, FindExSearchNameMatch, nullptr, 0)) {}
    ~FolderSearch() {
        if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
    }
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    bool found() const { return handle_ != INVALID_HANDLE_VALUE && !done_; }
    const WIN32_FIND_DATAW& entry() const { return found_; }
    void next() { done_ = !::FindNextFileW(handle_, &found_); }

  private:
    WIN32_FIND_DATAW found_{};
    HANDLE handle_;
    bool done_ = false;
};

// --- A half-made copy is removed, also when the user interrupts it ------------------------

// Held by the console handler, and while the temporary file is made, given its name or
// removed: the handler sees either no file or one whose name is still there to read,
// never a file it cannot name nor a name being freed.
SRWLOCK makingTemporary = SRWLOCK_INIT;
// The temporary file being written, for the console handler; one copy runs at a time.
const wchar_t* temporaryBeingWritten = nullptr;
// Set by the console handler: the process is ending, and no temporary file is made now.
bool ending = false;

// Runs on a thread of its own. The temporary file is shared for deletion, so this removes
// it while it is still being written; the next handler, by default the one that ends the
// process, then does what it would have done.
BOOL WINAPI removeTemporary(DWORD) {
    ::AcquireSRWLockExclusive(&makingTemporary);
    ending = true;
    if (temporaryBeingWritten != nullptr) ::DeleteFileW(temporaryBeingWritten);
    temporaryBeingWritten = nullptr;
    ::ReleaseSRWLockExclusive(&makingTemporary);
    return FALSE;
}

// Whether `error`, from making or renaming to `path`, says that a name stands there.
bool nameTaken(DWORD error, const std::wstring& path) {
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return true;
    // A folder in the name's place answers "access denied": the name is taken all the same.
    return error == ERROR_ACCESS_DENIED &&
           ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether any entry stands under `path`. Wine renames over a symbolic link that leads
// nowhere as over no name at all, and sees no such link through any other call; making the
// name anew is refused by every entry, that link included. What this makes is gone when
// its handle closes.
bool nameStands(const std::wstring& path) {
    const UniqueHandle probe(::CreateFileW(path.c_str(), DELETE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                                           nullptr));
    if (probe) return false;
    const DWORD err = ::GetLastError();
    if (nameTaken(err, path)) return true;
    fail(err);
}

}  // namespace

struct ReadOnlyFile::Handle {
    UniqueHandle file;
    BY_HANDLE_FILE_INFORMATION judged{};
};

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

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::isRegular() const {
    const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return ::GetFileType(handle_->file.get()) == FILE_TYPE_DISK &&
           (handle_->judged.dwFileAttributes & kinds) == 0;
}

unsigned long long ReadOnlyFile::owner() const {
    return 0;
}

unsigned long long ReadOnlyFile::nameCount() const {
    return handle_->judged.nNumberOfLinks;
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

// The handle shares nothing but deletion: while it is open no clean-up can open the file
// to remove it, and when the process dies the system closes it and the file is free.
struct NewCopy::Handle {
    std::wstring path;
    UniqueHandle file;
    bool made = false;  // the temporary file stands under `path`, ours to remove
    bool flushed = false;
    bool handlerInstalled = false;

    // The temporary file is no longer ours to remove: it has its name, or is removed here.
    void letGo(bool remove) {
        ::AcquireSRWLockExclusive(&makingTemporary);
        if (remove && made) {
            file = UniqueHandle();
            ::DeleteFileW(path.c_str());
        }
        made = false;
        temporaryBeingWritten = nullptr;
        ::ReleaseSRWLockExclusive(&makingTemporary);
    }

    ~Handle() {
        letGo(true);
        if (handlerInstalled) ::SetConsoleCtrlHandler(removeTemporary, FALSE);
    }
};

// Windows has no permission bits or owner to carry over: a copy takes its folder's access
// rules, and a file that takes another's place gets the other's attributes and security
// from ReplaceFileW.
NewCopy::NewCopy(const std::string& folder, const ReadOnlyFile&, Likeness)
    : handle_(std::make_unique<Handle>()) {
    Handle& h = *handle_;
    h.handlerInstalled = ::SetConsoleCtrlHandler(removeTemporary, TRUE) != 0;
    for (int attempt = 0; !h.file; ++attempt) {
        h.path = widePath(joined(folder, temporaryName()));
        DWORD error = ERROR_OPERATION_ABORTED;  // while the process ends
        ::AcquireSRWLockExclusive(&makingTemporary);
        if (!ending) {
            h.file = UniqueHandle(::CreateFileW(h.path.c_str(), GENERIC_WRITE | DELETE,
                                                FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
            error = ::GetLastError();
        }
        if (h.file) {
            h.made = true;
            temporaryBeingWritten = h.path.c_str();
        }
        ::ReleaseSRWLockExclusive(&makingTemporary);
        if (!h.file && (error != ERROR_FILE_EXISTS || attempt == 100)) fail(error);
    }
}

NewCopy::~NewCopy() = default;

void NewCopy::write(const Byte* data, std::size_t size) {
    while (size > 0) {
        DWORD n = 0;
        const auto asked = static_cast<DWORD>(std::min(size, kMaxRequest));
        if (!::WriteFile(handle_->file.get(), data, asked, &n, nullptr)) failWithLastError();
        if (n == 0) fail(ERROR_DISK_FULL);
        data += n;
        size -= n;
    }
}

bool NewCopy::commitAs(const std::string& target) {
    Handle& h = *handle_;
    if (!h.flushed) {
        if (!::FlushFileBuffers(h.file.get())) failWithLastError();
        h.flushed = true;
    }
    const std::wstring to = widePath(target);
    if (nameStands(to)) return false;
    // Renamed through the handle, so the file stays held until it has its name; without
    // ReplaceIfExists an existing name is refused.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), rename->FileName);
    if (!::SetFileInformationByHandle(h.file.get(), FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()))) {
        const DWORD err = ::GetLastError();
        if (nameTaken(err, to)) return false;
        fail(err);
    }
    h.letGo(false);
    // The rename is on disk before the original is touched.
    if (!::FlushFileBuffers(h.file.get())) failWithLastError();
    if (!::CloseHandle(h.file.release())) failWithLastError();
    return true;
}

NewCopy::Replaced NewCopy::replace(const std::string& target, const std::string& keepAs) {
    Handle& h = *handle_;
    if (!h.flushed) {
        if (!::FlushFileBuffers(h.file.get())) failWithLastError();
        h.flushed = true;
    }
    const std::wstring kept = widePath(keepAs);
    const std::wstring replaced = widePath(target);
    // ReplaceFileW would write over a file under the backup's name.
    if (nameStands(kept)) return Replaced::kNameTaken;
    // ReplaceFileW opens the replacement itself, which our handle shares with nobody.
    h.file = UniqueHandle();
    if (::ReplaceFileW(replaced.c_str(), h.path.c_str(), kept.c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        h.letGo(false);
        return Replaced::kDone;
    }
    const DWORD err = ::GetLastError();
    switch (err) {
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            // The old file has its backup name already, the new one is not in its place:
            // the old one goes back, so that nothing has changed.
            if (!::MoveFileExW(kept.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH)) {
                failWithLastError();
            }
            return Replaced::kRefused;
        case ERROR_SHARING_VIOLATION:
        case ERROR_ACCESS_DENIED:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
            // Another program holds the file without letting it be renamed.
            return Replaced::kRefused;
        default:
            fail(err);
    }
}

void removeAbandonedCopies(const std::string& folder) {
    for (const FolderEntry& entry : listFolder(folder)) {
        if (!entry.regular || !isTemporaryName(entry.name)) continue;
        // Opened without sharing, which fails while its writer still holds it; removed
        // when this handle closes.
        const UniqueHandle abandoned(::CreateFileW(
            widePath(joined(folder, entry.name)).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    }
}

std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    try {
        FolderSearch search(folder);
        if (!search.found()) {
            const DWORD err = ::GetLastError();
            if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND &&
                err != ERROR_DIRECTORY && err != ERROR_NO_MORE_FILES) {
                fail(err);
            }
        }
        for (; search.found(); search.next()) {
            const WIN32_FIND_DATAW& found = search.entry();
            // A link is no regular file, whatever it points to.
            const DWORD kinds =
                FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
            entries.push_back({utf8FromWide(found.cFileName), (found.dwFileAttributes & kinds) == 0,
                               0, timeFrom(found.ftLastWriteTime)});
        }
    } catch (const IoError&) {
        // A folder whose path is no text: nothing to list.
    }
    return entries;
}

bool mayHaveMadeCopies(unsigned long long, const std::string&) {
    return true;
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
    const auto separator = lastSeparator(path);
    if (separator == std::string::npos) return ".";
    // "C:\WG.WWP" lies in "C:\", not in "C:", which is the drive's current folder.
    if (separator == 0 || (separator == 2 && path[1] == ':')) return path.substr(0, separator + 1);
    return path.substr(0, separator);
}

std::string nameOf(const std::string& path) {
    const auto separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
    return !folder.empty() && isSeparator(folder.back()) ? folder + name : folder + '\\' + name;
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
    std::string path = fullPath;
    if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\\\.\\", 0) == 0) {
        path.erase(0, 4);  // \\?\C:\... and \\?\UNC\server\share\...
    } else if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        path = "UNC\\" + path.substr(2);  // \\server\share\...
    }
    if (path.size() >= 2 && path[1] == ':') path.erase(1, 1);  // C:\Games -> C\Games
    const auto start = path.find_first_not_of("\\/");
    return start == std::string::npos ? std::string() : path.substr(start);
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
