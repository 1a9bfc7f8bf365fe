#include "win32_file_watch.h"

#include <exception>
#include <thread>

#include "teamfile/access/paths.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

struct ChangeNotificationCloser {
    void operator()(HANDLE notification) const { FindCloseChangeNotification(notification); }
};
using UniqueChangeNotification = std::unique_ptr<void, ChangeNotificationCloser>;

// A file made, removed or renamed (the game's rename over the team file), or written.
constexpr DWORD kChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

// One folder's notifications and the thread that waits for them.
class FolderChangeWatch::Waiter {
  public:
    Waiter(HWND window, UINT message, UniqueChangeNotification change,
           teamfile::win32::UniqueHandle stop)
        : window_(window),
          message_(message),
          change_(std::move(change)),
          stop_(std::move(stop)),
          thread_([this] { wait(); }) {}
    ~Waiter() {
        SetEvent(stop_.get());
        thread_.join();
    }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

  private:
    void wait() {
        const HANDLE handles[] = {stop_.get(), change_.get()};
        // Ends when stopped, or when the system stops telling (the folder is gone).
        while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            PostMessageW(window_, message_, 0, 0);
            if (!FindNextChangeNotification(change_.get())) return;
        }
    }

    HWND window_;
    UINT message_;
    UniqueChangeNotification change_;
    teamfile::win32::UniqueHandle stop_;
    std::thread thread_;  // last: it starts once the handles are there
};

FolderChangeWatch::FolderChangeWatch() = default;

FolderChangeWatch::~FolderChangeWatch() {
    stop();
}

void FolderChangeWatch::watch(HWND window, UINT message, const std::string& path) {
    using teamfile::paths::PathStyle;
    std::wstring folder;
    try {
        if (!path.empty()) {
            folder =
                teamfile::win32::widePath(teamfile::paths::folderOf(path, PathStyle::kWindows));
        }
    } catch (const std::exception&) {
        folder.clear();  // no path the system could take: nothing to watch
    }
    if (waiter_ && folder == folder_) return;
    stop();
    if (folder.empty()) return;
    UniqueChangeNotification change(FindFirstChangeNotificationW(folder.c_str(), FALSE, kChanges));
    if (change.get() == INVALID_HANDLE_VALUE) {
        change.release();
        return;
    }
    teamfile::win32::UniqueHandle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopped) return;
    try {
        waiter_ = std::make_unique<Waiter>(window, message, std::move(change), std::move(stopped));
        folder_ = folder;
    } catch (const std::exception&) {
        // No thread to be had: the window goes on without watching.
    }
}

void FolderChangeWatch::stop() {
    waiter_.reset();
    folder_.clear();
}

}  // namespace winapp
