#include "teamfile/win32/win32_file.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "teamfile/win32/console_interruptions.h"
#include "teamfile/win32/handle_state.h"
#include "teamfile/win32/win32_error.h"
#include "teamfile/win32/wide_text.h"

namespace teamfile {

namespace {

using win32::ioErrorFromWin32;
using win32::UniqueHandle;

[[noreturn]] void failWithLastError() {
    throw ioErrorFromWin32(::GetLastError());
}

// The largest single request: a DWORD counts the bytes of one read or write.
constexpr std::size_t kMaxRequest = std::size_t{1} << 30;

OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return where;
}

// An existing file opened for reading and writing, with the sharing given. Anything but a
// file on a disk (a console, a pipe, a device name such as CON) is refused like a folder:
// scanning an endless device would never end. Windows itself refuses to open a file with
// the read-only attribute for writing; the attribute is checked here too, for the file
// systems that leave that to the program (Wine's, for root).
UniqueHandle openExisting(const std::string& path, DWORD sharing,
                          Access access = Access::kReadWrite) {
    const bool writing = access == Access::kReadWrite;
    // A link opened itself, which is then refused as no file of data.
    const bool copy = access == Access::kSafetyCopy;
    UniqueHandle file(::CreateFileW(
        win32::widePath(path).c_str(), writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        sharing, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | (copy ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    if (!file) failWithLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (writing ? FILE_ATTRIBUTE_READONLY : 0) |
                          (copy ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & refused) != 0) {
        throw IoError(io_code::kAccessDenied);
    }
    return file;
}

// Like the game, others may read and write the file while we have it open.
UniqueHandle openTeamFile(const std::string& path, Access access) {
    return openExisting(path, FILE_SHARE_READ | FILE_SHARE_WRITE, access);
}

// Byte-range locks are mandatory here, so the lock covers one byte far past any real end
// of file: the game must still read and write every byte of the data.
constexpr std::int64_t kLockOffset = std::int64_t{1} << 62;

bool tryLock(HANDLE file) {
    OVERLAPPED range = at(kLockOffset);
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        return true;
    }
    const DWORD err = ::GetLastError();
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) return false;
    throw ioErrorFromWin32(err);
}

bool sameFile(HANDLE held, const std::string& path) {
    const UniqueHandle named(::CreateFileW(win32::widePath(path).c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return named && ::GetFileInformationByHandle(held, &a) &&
           ::GetFileInformationByHandle(named.get(), &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// A lock on a handle of its own, so the operation's own opens and closes never touch it.
class HandleLock final : public FileLock {
  public:
    HandleLock(UniqueHandle file, const FileState& locked)
        : FileLock(locked), file_(std::move(file)) {}
    ~HandleLock() override {
        OVERLAPPED range = at(kLockOffset);
        ::UnlockFileEx(file_.get(), 0, 1, 0, &range);
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

  private:
    UniqueHandle file_;
};

}  // namespace

void Win32File::prepareProcess() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void Win32File::open(const std::string& path, Access access) {
    if (isOpen()) close();
    file_ = openTeamFile(path, access);
    position_ = 0;
}

void Win32File::requireOpen() const {
    if (!file_) throw ioErrorFromWin32(ERROR_INVALID_HANDLE);
}

void Win32File::seek(std::int64_t offset) {
    requireOpen();
    if (offset < 0) throw ioErrorFromWin32(ERROR_NEGATIVE_SEEK);
    position_ = offset;
}

Byte Win32File::readByte() {
    requireOpen();
    Byte b = 0;
    DWORD n = 0;
    OVERLAPPED where = at(position_);
    if (!::ReadFile(file_.get(), &b, 1, &n, &where)) failWithLastError();
    if (n == 0) throw IoError(io_code::kReadBeyondEnd);
    ++position_;
    return b;
}

void Win32File::write(const Byte* data, std::size_t size) {
    requireOpen();
    DWORD n = 0;
    OVERLAPPED where = at(position_);
    const auto asked = static_cast<DWORD>(std::min(size, kMaxRequest));
    if (!::WriteFile(file_.get(), data, asked, &n, &where)) failWithLastError();
    position_ += n;
    if (n < size) throw IoError(io_code::kDiskFull);
}

void Win32File::truncate(std::int64_t size) {
    requireOpen();
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (!::SetFileInformationByHandle(file_.get(), FileEndOfFileInfo, &end, sizeof end)) {
        failWithLastError();
    }
}

// Setting the end of a file takes its room on the disk at once.
void Win32File::reserve(std::int64_t size) {
    truncate(size);
}

void Win32File::flush() {
    requireOpen();
    if (!::FlushFileBuffers(file_.get())) failWithLastError();
}

std::size_t Win32File::readBlock(Byte* buffer, std::size_t capacity) {
    requireOpen();
    DWORD n = 0;
    OVERLAPPED where = at(position_);
    const auto asked = static_cast<DWORD>(std::min(capacity, kMaxRequest));
    if (!::ReadFile(file_.get(), buffer, asked, &n, &where)) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_HANDLE_EOF) return 0;
        throw ioErrorFromWin32(err);
    }
    position_ += n;
    return n;
}

std::int64_t Win32File::size() {
    requireOpen();
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(file_.get(), &bytes)) failWithLastError();
    return bytes.QuadPart;
}

FileState Win32File::state() {
    requireOpen();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file_.get(), &info)) failWithLastError();
    return stateFrom(info);
}

bool Win32File::isNamedBy(const std::string& path) {
    requireOpen();
    return sameFile(file_.get(), path);
}

std::optional<std::string> Win32File::nameNow() {
    requireOpen();
    auto final = win32::finalPathName(file_.get());
    // A file whose last name was taken from it is left to be removed: it has none.
    if (!final) return std::nullopt;
    // The system's own prefix is no part of the name a user knows.
    if (final->rfind(LR"(\\?\UNC\)", 0) == 0) {
        final->replace(0, 8, LR"(\\)");
    } else if (final->rfind(LR"(\\?\)", 0) == 0) {
        final->erase(0, 4);
    }
    return win32::utf8FromWide(*final);
}

void Win32File::close() {
    requireOpen();
    // Released even when the close reports an error.
    if (!::CloseHandle(file_.release())) failWithLastError();
}

std::unique_ptr<FileLock> Win32File::lockAgainstOurOwn(const std::string& path,
                                                   std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + wait;
    for (;;) {
        // Full sharing: the game is never kept from the file by our lock's handle.
        UniqueHandle file =
            openExisting(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (tryLock(file.get())) {
            // A file replaced while we waited is another file: lock the one now there.
            BY_HANDLE_FILE_INFORMATION info{};
            if (sameFile(file.get(), path) && ::GetFileInformationByHandle(file.get(), &info)) {
                return std::make_unique<HandleLock>(std::move(file), stateFrom(info));
            }
            OVERLAPPED range = at(kLockOffset);
            ::UnlockFileEx(file.get(), 0, 1, 0, &range);
        }
        if (Clock::now() >= giveUp) throw FileBusyError();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::unique_ptr<Hold> Win32File::holdInterruptions() {
    return win32::holdConsoleInterruptions();
}

}  // namespace teamfile
