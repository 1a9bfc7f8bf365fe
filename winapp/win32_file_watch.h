// What tells the window that its team file may have changed: a change notification on the
// file's folder, which also sees a game replace the file by a rename, waited for on a
// thread of its own and posted to the window as a message. Behind this seam, so that tests
// say when a change is reported.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace winapp {

class FileWatch {
  public:
    virtual ~FileWatch() = default;

    // From now on the folder of the team file at `path` (UTF-8, as the core opens it),
    // every change in it posted to `window` as `message`; an empty path: nothing. The same
    // folder again goes on as it was. A folder the system cannot watch is not watched.
    virtual void watch(HWND window, UINT message, const std::string& path) = 0;
    // Nothing is posted once this returns: for the window's last moments.
    virtual void stop() = 0;
};

// The system's change notifications (FindFirstChangeNotificationW), each folder's waited
// for on a thread of its own, which is stopped and joined before another folder's starts
// and when the watch goes.
class FolderChangeWatch final : public FileWatch {
  public:
    FolderChangeWatch();
    ~FolderChangeWatch() override;
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    void watch(HWND window, UINT message, const std::string& path) override;
    void stop() override;

  private:
    class Waiter;
    std::unique_ptr<Waiter> waiter_;
    std::wstring folder_;
};

}  // namespace winapp
