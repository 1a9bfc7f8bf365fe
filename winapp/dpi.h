// Dots per inch for a window that scales itself on each monitor. The per-monitor calls
// exist from Windows 10 on and are looked up when needed; older systems answer with the
// one system-wide value.
#pragma once

#include <windows.h>

namespace winapp {

inline constexpr int kDesignDpi = 96;

// `pixels` at 96 dots per inch, at `dpi`.
inline int scaled(int pixels, int dpi) {
    return MulDiv(pixels, dpi, kDesignDpi);
}

int windowDpi(HWND window);
// A system metric (a scroll bar's width, ...) as it is at `dpi`.
int systemMetric(int index, int dpi);
// The outer rectangle of a window whose client area is `width` x `height` at `dpi`.
RECT frameForClient(int width, int height, DWORD style, DWORD exStyle, int dpi);
// A dialog that lays itself out on WM_DPICHANGED, as the main window does: the system's own
// rescaling of dialogs (Windows 10 1703 on) would move and resize its controls a second time.
void keepDialogLayoutOurs(HWND dialog);

}  // namespace winapp

// The cracker windowsx.h lacks, in its style: the new dpi (x and y are equal) and the
// rectangle the system suggests for it.
#define HANDLE_WM_DPICHANGED(hwnd, wParam, lParam, fn) \
    ((fn)((hwnd), HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)), 0L)
