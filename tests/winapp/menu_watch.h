// The menus a window opens under a test, each answered as a user would: the main window's
// own menu by its first entry (Down, Enter), any other closed.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace wwt {

// The menus a window opens, each answered as a user would: the main window's own menu by
// its first entry (Down, Enter), any other closed. Each entry is its text; "system:" opens
// the system menu's.
class MenuWatch {
  public:
    // `owner`: the window whose own menu is answered by its first entry.
    MenuWatch(HWND window, HWND owner) : window_(window), owner_(owner) {
        SetWindowSubclass(window_, &MenuWatch::procedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~MenuWatch() { RemoveWindowSubclass(window_, &MenuWatch::procedure, 1); }
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    std::vector<std::vector<std::wstring>> opened;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
        auto* watch = reinterpret_cast<MenuWatch*>(self);
        if (message == WM_INITMENUPOPUP) {
            // Not sent for every menu (an edit box's own comes without it).
            watch->system_ = HIWORD(lParam) != 0 ||
                             reinterpret_cast<HMENU>(wParam) == GetSystemMenu(window, FALSE);
        } else if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !watch->answered_) {
            watch->answered_ = true;
            const auto menuWindow = reinterpret_cast<HWND>(lParam);
            const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            std::vector<std::wstring> entries;
            if (watch->system_) entries.emplace_back(L"system:");
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                if (text[0] != L'\0') entries.emplace_back(text);
            }
            watch->opened.push_back(entries);
            if (watch->system_ || window != watch->owner_) {
                EndMenu();
            } else {
                PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 1);
                PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 1);
            }
        } else if (message == WM_EXITMENULOOP) {
            watch->system_ = false;
            watch->answered_ = false;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND window_;
    HWND owner_;
    bool system_ = false;
    bool answered_ = false;
};

}  // namespace wwt
