#include "path_tip.h"

#include <commctrl.h>


namespace winapp {

namespace {

// The one tool of the tip, by a number of the window's rather than a control's handle.
constexpr UINT_PTR kPathTool = 1;

TTTOOLINFOW toolOver(HWND window, HWND box) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = kPathTool;
    GetWindowRect(box, &tool.rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&tool.rect), 2);
    return tool;
}

}  // namespace

void PathTip::create(HWND window, HWND box) {
    window_ = window;
    box_ = box;
    // TTS_ALWAYSTIP: a window in the background shows it too; TTS_NOPREFIX: "&" in a
    // folder's name is a character.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)),
                           nullptr);
    if (tip_ == nullptr) return;  // the box still shows its part of the path
    TTTOOLINFOW tool = toolOver(window_, box_);
    tool.lpszText = text_.data();
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A long path on one line, as wide as a screen allows.
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN));
}

void PathTip::place() {
    if (tip_ == nullptr) return;
    const TTTOOLINFOW tool = toolOver(window_, box_);
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void PathTip::setText(const std::wstring& path) {
    text_ = path;
    if (tip_ == nullptr) return;
    TTTOOLINFOW tool = toolOver(window_, box_);
    tool.lpszText = text_.data();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip_, TTM_ACTIVATE, text_.empty() ? FALSE : TRUE, 0);
}

}  // namespace winapp
