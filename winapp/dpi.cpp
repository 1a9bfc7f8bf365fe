/*
 * Looks up each newer user32 function by name once per process, on first use, and falls back where
 * it is missing. Without GetDpiForWindow the screen's LOGPIXELSY is used. Without
 * GetSystemMetricsForDpi the system metric is rescaled. Without AdjustWindowRectExForDpi the frame
 * comes from AdjustWindowRectEx.
 */
#include "dpi.h"

#include "gdi_handles.h"

namespace winapp {

namespace {

template <typename Function>
Function user32(const char* name) {
    // A function of user32 that older systems lack; null there.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int windowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = user32<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        // A null window, or an answer of zero, falls back to the screen's dpi below.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return static_cast<int>(dpi);
    }
    const ScreenDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? dpi : kDesignDpi;
}

int systemMetric(int index, int dpi) {
    using MetricFunction = int(WINAPI*)(int, UINT);
    static const auto metricForDpi = user32<MetricFunction>("GetSystemMetricsForDpi");
    if (metricForDpi != nullptr) return metricForDpi(index, static_cast<UINT>(dpi));
    // Before Windows 10 every metric is the system's own dpi's.
    const ScreenDc screen(nullptr);
    const int systemDpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    // For example, a metric of 16 at a system dpi of 96, asked for at 144, gives MulDiv(16, 144,
    // 96) = 24.
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi > 0 ? systemDpi : kDesignDpi);
}

RECT frameForClient(int width, int height, DWORD style, DWORD exStyle, int dpi) {
    using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32<AdjustFunction>("AdjustWindowRectExForDpi");
    // Starting at the origin, the adjusted rectangle's width and height are the whole frame's.
    RECT rect{0, 0, width, height};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
    } else {
        // This older call takes no dpi, so the frame is measured at the system's own dpi.
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    return rect;
}

void keepDialogLayoutOurs(HWND dialog) {
    using BehaviourFunction = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    static const auto setBehaviour = user32<BehaviourFunction>("SetDialogDpiChangeBehavior");
    // DDC_DISABLE_ALL as both mask and values: the system rescales nothing in the dialog when its
    // dpi changes.
    if (setBehaviour != nullptr) setBehaviour(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

}  // namespace winapp
