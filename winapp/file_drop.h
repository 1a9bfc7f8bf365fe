// How the window takes a file dropped onto it: through OLE, which carries drops between
// programs, or, where the window's thread cannot have OLE, through WM_DROPFILES. Either
// way only a drop of exactly one file that passes every check is opened.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>

#include "drop_target.h"

namespace winapp {

class FileDrop {
  public:
    // Registers `window` for drops; `arrived` is posted to it after each one, when
    // takeDropped has the file. Throws only when memory runs out.
    FileDrop(HWND window, UINT arrived);
    // Revokes the registration: while the window is still there (WM_DESTROY).
    ~FileDrop();
    FileDrop(const FileDrop&) = delete;
    FileDrop& operator=(const FileDrop&) = delete;

    // The file dropped since the last call, once.
    std::optional<std::wstring> takeDropped();
    // The file a WM_DROPFILES names. Only where OLE could not be had: anywhere else the
    // message is not the system's and is ignored, its handle untouched.
    std::optional<std::wstring> fromDropFilesMessage(HDROP drop);
    // The target registered with OLE; null where WM_DROPFILES stands in.
    IDropTarget* target() const { return target_.get(); }

  private:
    // OLE on this thread for as long as the registration lives.
    class OleThread {
      public:
        OleThread() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
        ~OleThread() {
            if (initialized_) OleUninitialize();
        }
        OleThread(const OleThread&) = delete;
        OleThread& operator=(const OleThread&) = delete;
        bool initialized() const { return initialized_; }

      private:
        bool initialized_;
    };

    HWND window_;
    OleThread ole_;
    FileDropTarget::Owner target_;
};

}  // namespace winapp
