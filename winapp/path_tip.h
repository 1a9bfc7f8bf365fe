// The path box's whole path, which its text may show only part of: a tool tip over the
// box, and the clipboard for its "Copy Path". The box is disabled, and a disabled control
// gets no mouse messages, so the tip is the window's own tool over the box's rectangle,
// hit-tested by the window.
#pragma once

#include <windows.h>

#include <string>

namespace winapp {

class PathTip {
  public:
    // A tool tip for `box`, a child of `window`; nothing shows while it has no text.
    void create(HWND window, HWND box);
    // The box has moved or changed size (a change of dpi).
    void place();
    // The whole path, or nothing.
    void setText(const std::wstring& path);
    HWND handle() const { return tip_; }

  private:
    HWND tip_ = nullptr;  // owned by the window, destroyed with it
    HWND window_ = nullptr;
    HWND box_ = nullptr;
    std::wstring text_;
};

}  // namespace winapp
