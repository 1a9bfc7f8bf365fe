// Making a new copy on Windows: a temporary file made with CREATE_NEW and held without
// sharing while it is written, the console handler's clean-up, FlushFileBuffers, a rename
// through that handle that never replaces, ReplaceFileW.
#include "teamfile/access/system_files.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "teamfile/win32/system_files_common.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"

namespace teamfile::system_files {

namespace {

using win32::UniqueHandle;
using win32::widePath;

std::string temporaryName() {
    static std::mt19937 random{std::random_device{}()};
    return paths::temporaryName(static_cast<std::uint32_t>(random()));
}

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

// A file that has just become a copy says it was made now: the listing of copies shows
// each one's modification time as when it was made. Reached by its name once it no longer
// stands in the team file's place; a copy left with its old time is still a whole copy.
void markMadeNow(const std::wstring& copy) {
    const UniqueHandle file(::CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
    if (!file) return;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    ::SetFileTime(file.get(), nullptr, nullptr, &now);
}

}  // namespace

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

void NewCopy::keepTimesOf(const ReadOnlyFile& like) {
    FILETIME made{}, read{}, written{};
    if (!::GetFileTime(like.handle_->file.get(), &made, &read, &written)) failWithLastError();
    // Times set through a handle are no longer changed by the system as it closes.
    if (!::SetFileTime(handle_->file.get(), &made, &read, &written)) failWithLastError();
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
    // ReplaceFileW opens the replacement itself, which our handle shares with nobody. It
    // renames the file at the target to the backup's name, then the new file to the
    // target's: a game's save renamed over the target before the first rename is the file
    // kept. One renamed over it between the two makes the second fail (so Wine does it,
    // the second rename replacing nothing), and stays.
    h.file = UniqueHandle();
    if (::ReplaceFileW(replaced.c_str(), h.path.c_str(), kept.c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        h.letGo(false);
        markMadeNow(kept);
        return Replaced::kDone;
    }
    const DWORD err = ::GetLastError();
    switch (err) {
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: {
            // The old file has its backup name already, the new one is not in its place:
            // the old one goes back, so that nothing has changed. Where another program
            // has put its own file in the target's place meanwhile, that file stays, the
            // old one stays a copy, and the bytes are written in place, into that file,
            // after a copy of it.
            if (::MoveFileExW(kept.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH)) {
                return Replaced::kRefused;
            }
            const DWORD moveBack = ::GetLastError();
            if (moveBack != ERROR_ALREADY_EXISTS && moveBack != ERROR_FILE_EXISTS) fail(moveBack);
            markMadeNow(kept);
            return Replaced::kRefused;
        }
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

// ReplaceFileW takes the file out of the target's place and keeps it in one call: what
// it keeps is the file it found there, which is never another.
std::unique_ptr<ReadOnlyFile> NewCopy::switchedOutNotKept() {
    return nullptr;
}

}  // namespace teamfile::system_files
