#include "control_layout.h"

#include <commctrl.h>

#include <algorithm>

#include "control_styles.h"
#include "dpi.h"
#include "editor/path_elision.h"
#include "editor/screen_fit.h"
#include "resources/resource_ids.h"
#include "teamfile/access/paths.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;
using teamfile::win32::wideFromUtf8;

// Pixels at 96 dpi between an open list's edge and its entries' text.
constexpr int kOpenListTextInset = 3;

}  // namespace

void ControlLayout::apply(HWND window, const TableControls& controls, int dpi) {
    // Fonts and the picture shown so far go only once every control has the new ones.
    const UniqueFont previousFont = std::move(font_);
    const UniqueFont previousHeading = std::move(headingFont_);
    font_ = makeFont(editor::kFontPixels, false, dpi);
    headingFont_ = makeFont(editor::kHeadingFontPixels, true, dpi);
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    const int pictureSize = scaled(editor::kPictureSize, dpi);
    const UniqueBitmap previousPicture = std::move(picture_);
    picture_.reset(static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(IDB_PICTURE),
                                                   IMAGE_BITMAP, pictureSize, pictureSize, 0)));

    for (const ControlRow& s : editor::kControls) {
        HWND c = controls[indexOf(s.id)];
        const HFONT font =
            s.font == editor::ControlFont::Heading ? headingFont_.get() : font_.get();
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const editor::Point at = editor::positionInWindow(s.id);
        int width = scaled(s.width, dpi);
        int height = scaled(s.height, dpi);
        if (s.kind == ControlKind::Label && !s.wraps) {
            // A label fits its text: at least the designed size, wider where the font is.
            const SIZE extent = textExtent(c, font, wideFromUtf8(s.caption));
            width = std::max(width, static_cast<int>(extent.cx));
            height = std::max(height, static_cast<int>(extent.cy));
        }
        if (s.kind == ControlKind::PickList) {
            // A drop-down list's height is that of its open list: kListRowsShown rows.
            SendMessageW(c, CB_SETITEMHEIGHT, 0, scaled(editor::kListItemHeight, dpi));
            height += editor::kListRowsShown * scaled(editor::kListItemHeight, dpi) + 2;
        }
        if (s.kind == ControlKind::Picture) {
            SendMessageW(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
        }
        SetWindowPos(c, nullptr, scaled(at.x, dpi), scaled(at.y, dpi), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void fitOpenList(HWND list, HFONT font, int dpi) {
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const auto length = static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0));
        std::wstring entry(length + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(length);
        widest = std::max(widest, static_cast<int>(textExtent(list, font, entry).cx));
    }
    const int scrollBar = count > editor::kListRowsShown ? systemMetric(SM_CXVSCROLL, dpi) : 0;
    // The entry's inset on both sides and the list's border.
    const int frame = scaled(2 * kOpenListTextInset, dpi) + 2 * systemMetric(SM_CXBORDER, dpi);
    SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + scrollBar + frame), 0);
}

void placeWindow(HWND window, int dpi, DWORD style, DWORD exStyle) {
    const RECT frame = frameForClient(scaled(editor::kClientWidth, dpi),
                                      scaled(editor::kClientHeight, dpi), style, exStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const POINT designed{scaled(editor::kDesignedLeft, dpi), scaled(editor::kDesignedTop, dpi)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(designed, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    const editor::Point at = editor::fittedPosition(
        {designed.x, designed.y, width, height},
        {area.left, area.top, area.right - area.left, area.bottom - area.top});
    SetWindowPos(window, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void showPath(HWND box, const std::string& path, const std::vector<std::string>& found,
              IAccPropServices* accessible) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    RECT room{};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    const auto fits = [&](const std::string& candidate) {
        return textExtent(box, font, wideFromUtf8(candidate)).cx <= room.right - room.left;
    };
    // Windows has no home folder to abbreviate: paths start at a drive.
    const std::wstring shown =
        wideFromUtf8(editor::elidedPath(path, teamfile::paths::PathStyle::kWindows, "", found, fits));
    SetWindowTextW(box, shown.c_str());
    // Should the measure and the box ever differ by a pixel, the end, the file's name, shows.
    SendMessageW(box, EM_SETSEL, shown.size(), static_cast<LPARAM>(shown.size()));
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
    // The whole path for screen readers; without the service the box still shows its part.
    if (accessible != nullptr) {
        accessible->SetHwndPropStr(box, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   PROPID_ACC_DESCRIPTION, wideFromUtf8(path).c_str());
    }
}

}  // namespace winapp
