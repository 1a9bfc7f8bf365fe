// The safety copy's system calls on Windows: wide-character handles, a temporary file
// made with CREATE_NEW, FlushFileBuffers, and a rename that writes through.
#include "teamfile/system_files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_error.h"

namespace teamfile::system_files {

namespace {

using win32::UniqueHandle;

[[noreturn]] void fail(DWORD err) {
    throw SystemError(win32::systemMessage(err), win32::ioErrorFromWin32(err));
}

[[noreturn]] void failWithLastError() {
    fail(::GetLastError());
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

FileState stateFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<unsigned long long>(high) << 32) | low;
    };
    // FILETIME counts 100 ns steps.
    const auto written = join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            static_cast<long long>(join(info.nFileSizeHigh, info.nFileSizeLow)),
            static_cast<long long>(written) * 100};
}

std::wstring folderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return L".";
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// --- A half-made copy is removed, also when the user interrupts it ------------------------

// The temporary file being written, for the console handler; one copy runs at a time.
std::atomic<const wchar_t*> temporaryBeingWritten{nullptr};

// Held while the temporary file is made and named, and by the console handler: the
// handler sees either no file yet or the file with its name, never a file it cannot name.
SRWLOCK makingTemporary = SRWLOCK_INIT;

// Runs on a thread of its own. The temporary file is shared for deletion, so this removes
// it while it is still being written; the next handler, by default the one that ends the
// process, then does what it would have done. The lock stays taken, so that no temporary
// file is made while the process ends.
BOOL WINAPI removeTemporary(DWORD) {
    ::AcquireSRWLockExclusive(&makingTemporary);
    if (const wchar_t* path = temporaryBeingWritten.load()) ::DeleteFileW(path);
    return FALSE;
}

std::wstring temporaryName(const std::wstring& folder) {
    static std::mt19937 random{std::random_device{}()};
    wchar_t suffix[8];
    std::swprintf(suffix, std::size(suffix), L"%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    return folder + L"\\.rostermill-" + suffix;
}

}  // namespace

struct ReadOnlyFile::Handle {
    UniqueHandle file;
    BY_HANDLE_FILE_INFORMATION judged{};
};

ReadOnlyFile::ReadOnlyFile(const std::string& path) : handle_(std::make_unique<Handle>()) {
    handle_->file = UniqueHandle(::CreateFileW(win32::widePath(path).c_str(), GENERIC_READ,
                                               kShareAll, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle_->file) failWithLastError();
    if (!::GetFileInformationByHandle(handle_->file.get(), &handle_->judged)) failWithLastError();
}

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::isRegular() const {
    return ::GetFileType(handle_->file.get()) == FILE_TYPE_DISK &&
           (handle_->judged.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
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

struct ReplacementFile::Handle {
    std::wstring target;
    std::wstring path;
    UniqueHandle file;
    bool made = false;
    bool handlerInstalled = false;

    ~Handle() {
        file = UniqueHandle();
        if (made) ::DeleteFileW(path.c_str());
        if (handlerInstalled) ::SetConsoleCtrlHandler(removeTemporary, FALSE);
        temporaryBeingWritten = nullptr;
    }
};

// Windows has no permission bits to carry over: the copy takes its folder's access rules.
ReplacementFile::ReplacementFile(const std::string& target, const ReadOnlyFile&)
    : handle_(std::make_unique<Handle>()) {
    Handle& h = *handle_;
    h.target = win32::widePath(target);
    const std::wstring folder = folderOf(h.target);
    h.handlerInstalled = ::SetConsoleCtrlHandler(removeTemporary, TRUE) != 0;
    for (int attempt = 0; !h.file; ++attempt) {
        h.path = temporaryName(folder);
        ::AcquireSRWLockExclusive(&makingTemporary);
        h.file = UniqueHandle(::CreateFileW(h.path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = ::GetLastError();
        if (h.file) {
            h.made = true;
            temporaryBeingWritten = h.path.c_str();
        }
        ::ReleaseSRWLockExclusive(&makingTemporary);
        if (!h.file && (error != ERROR_FILE_EXISTS || attempt == 100)) {
            ::SetLastError(error);
            failWithLastError();
        }
    }
}

ReplacementFile::~ReplacementFile() = default;

void ReplacementFile::write(const Byte* data, std::size_t size) {
    while (size > 0) {
        DWORD n = 0;
        const auto asked = static_cast<DWORD>(std::min(size, kMaxRequest));
        if (!::WriteFile(handle_->file.get(), data, asked, &n, nullptr)) failWithLastError();
        if (n == 0) fail(ERROR_DISK_FULL);
        data += n;
        size -= n;
    }
}

void ReplacementFile::commit() {
    Handle& h = *handle_;
    if (!::FlushFileBuffers(h.file.get())) failWithLastError();
    if (!::CloseHandle(h.file.release())) failWithLastError();
    // Write-through: the rename is on disk when this returns, before the original is touched.
    if (!::MoveFileExW(h.path.c_str(), h.target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        failWithLastError();
    }
    h.made = false;
}

std::optional<FileState> stateOf(const std::string& path) {
    try {
        const UniqueHandle file(::CreateFileW(win32::widePath(path).c_str(), 0, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
        return stateFrom(info);
    } catch (const IoError&) {
        return std::nullopt;  // a path that is no text
    }
}

}  // namespace teamfile::system_files
