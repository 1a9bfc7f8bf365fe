#include "teamfile/win32/win32_guards.h"

#include <windows.h>

#include <thread>

#include "teamfile/win32/console_interruptions.h"
#include "teamfile/win32/handle_state.h"
#include "teamfile/win32/open_team_file.h"
#include "teamfile/win32/win32_error.h"

namespace teamfile {

namespace {

using win32::at;
using win32::ioErrorFromWin32;
using win32::openExisting;
using win32::sameFile;
using win32::UniqueHandle;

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

std::unique_ptr<FileLock> Win32Guards::lockAgainstOurOwn(const std::string& path,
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

std::unique_ptr<Hold> Win32Guards::holdInterruptions() {
    return win32::holdConsoleInterruptions();
}

}  // namespace teamfile
