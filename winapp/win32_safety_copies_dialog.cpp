#include "win32_safety_copies_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "control_styles.h"
#include "dpi.h"
#include "editor/controls.h"
#include "editor/copies_dialog.h"
#include "editor/screen_fit.h"
#include "no_unwinding.h"
#include "teamfile/text/messages.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

using teamfile::win32::wideFromUtf8;

// Pixels at 96 dpi: the usual spacing of a Windows dialog.
constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kButtonGap = 6;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonTextRoom = 16;  // a caption's room on both sides inside its button
constexpr int kColumnTextRoom = 16;  // a list cell's room on both sides of its text
// Rows the list shows without scrolling, lines the details area shows without scrolling.
constexpr int kFewestRowsShown = 4;
constexpr int kMostRowsShown = 10;
constexpr int kFewestDetailLines = 2;
constexpr int kMostDetailLines = 6;

// Between the lines of a row, where the list shows them all in one cell.
constexpr wchar_t kLineJoin[] = L"; ";

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A template with no controls: they are made in pixels once the dpi is known.
struct EmptyTemplate {
    DLGTEMPLATE dialog{kDialogStyle, 0, 0, 0, 0, 0, 0};
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

// The dialog manager's result for a message that windowsx.h cracks.
#define HANDLE_DLGMSG(dialog, message, fn) \
    case (message):                        \
        return SetDlgMsgResult((dialog), (message), HANDLE_##message((dialog), wParam, lParam, fn))

int stringWidth(HWND list, const std::wstring& text) {
    return static_cast<int>(
        SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring joined(const std::vector<std::wstring>& lines, const wchar_t* between) {
    std::wstring out;
    for (const std::wstring& line : lines) {
        if (!out.empty()) out += between;
        out += line;
    }
    return out;
}

// The widths the list itself gives its columns for what they show, each the larger of
// its cells' (LVSCW_AUTOSIZE) and its heading's (LVSCW_AUTOSIZE_USEHEADER), with the room
// the control draws them with at its font. A column of its own stands last meanwhile:
// the last column's USEHEADER would fill the list instead of fitting its heading.
template <std::size_t kColumns>
std::array<int, kColumns> widthsTheListWants(HWND list) {
    LVCOLUMNW spare{};
    spare.mask = LVCF_WIDTH;
    SendMessageW(list, LVM_INSERTCOLUMNW, kColumns, reinterpret_cast<LPARAM>(&spare));
    std::array<int, kColumns> widths{};
    for (std::size_t column = 0; column < kColumns; ++column) {
        for (const int fit : {LVSCW_AUTOSIZE, LVSCW_AUTOSIZE_USEHEADER}) {
            SendMessageW(list, LVM_SETCOLUMNWIDTH, column, fit);
            widths[column] = std::max(
                widths[column], static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)));
        }
    }
    SendMessageW(list, LVM_DELETECOLUMN, kColumns, 0);
    return widths;
}

RECT workAreaAt(POINT at) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

}  // namespace

SafetyCopiesDialog::SafetyCopiesDialog(HWND owner, const CopyListing& listing, Dialogs& dialogs,
                                       bool modal)
    : owner_(owner), listing_(listing), dialogs_(dialogs), modal_(modal) {
    for (const editor::CopyRow& row : listing_.rows) {
        std::vector<std::vector<std::wstring>>& cells = cells_.emplace_back();
        for (const editor::CopyColumn& column : editor::kCopyColumns) {
            std::vector<std::wstring>& lines = cells.emplace_back();
            for (const std::string& line : column.lines(row)) lines.push_back(wideFromUtf8(line));
        }
    }
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
}

SafetyCopiesDialog::~SafetyCopiesDialog() {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
}

std::optional<std::size_t> SafetyCopiesDialog::choose(HWND owner, const CopyListing& listing,
                                                      Dialogs& dialogs) {
    SafetyCopiesDialog dialog(owner, listing, dialogs, true);
    const EmptyTemplate empty;
    // The dialog manager disables the owner for as long as the dialog is open.
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, owner,
                                &SafetyCopiesDialog::procedure,
                                reinterpret_cast<LPARAM>(&dialog)) == -1) {
        throw std::runtime_error("the Safety Copies dialog could not be shown");
    }
    return dialog.chosen_;
}

std::unique_ptr<SafetyCopiesDialog> SafetyCopiesDialog::open(HWND owner, const CopyListing& listing,
                                                             Dialogs& dialogs) {
    std::unique_ptr<SafetyCopiesDialog> dialog(new SafetyCopiesDialog(owner, listing, dialogs, false));
    const EmptyTemplate empty;
    if (CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, owner,
                                   &SafetyCopiesDialog::procedure,
                                   reinterpret_cast<LPARAM>(dialog.get())) == nullptr) {
        throw std::runtime_error("the Safety Copies dialog could not be shown");
    }
    ShowWindow(dialog->dialog_, SW_SHOW);
    return dialog;
}

// --- Messages -------------------------------------------------------------------------

INT_PTR CALLBACK SafetyCopiesDialog::procedure(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<SafetyCopiesDialog*>(lParam);
        self->dialog_ = dialog;
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    }
    auto* self = reinterpret_cast<SafetyCopiesDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        self->dialog_ = nullptr;
        return FALSE;
    }
    return winapp::withoutUnwinding(
        [&] { return self->handleMessage(dialog, message, wParam, lParam); },
        [&](const std::string& failure) { self->dialogs_.error(dialog, wideFromUtf8(failure)); },
        INT_PTR{FALSE});
}

INT_PTR SafetyCopiesDialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_DLGMSG(dialog, WM_INITDIALOG, onInitDialog);
        HANDLE_DLGMSG(dialog, WM_COMMAND, onCommand);
        HANDLE_DLGMSG(dialog, WM_NOTIFY, onNotify);
        HANDLE_DLGMSG(dialog, WM_DPICHANGED, onDpiChanged);
        default:
            return FALSE;
    }
}

BOOL SafetyCopiesDialog::onInitDialog(HWND dialog, HWND, LPARAM) {
    keepDialogLayoutOurs(dialog);
    dpi_ = windowDpi(owner_ != nullptr ? owner_ : dialog);
    SetWindowTextW(dialog, wideFromUtf8(editor::kCopiesDialogTitle).c_str());
    buildControls();
    fillList();
    const SIZE size = layout();
    // Over the middle of the window it belongs to.
    RECT over{};
    if (owner_ != nullptr) {
        GetWindowRect(owner_, &over);
    } else {
        over = workAreaAt({0, 0});
    }
    place({(over.left + over.right - size.cx) / 2, (over.top + over.bottom - size.cy) / 2}, size);
    // The newest copy chosen, the list taking the keys.
    SetFocus(part(kList));
    return FALSE;
}

void SafetyCopiesDialog::onCommand(HWND, int id, HWND, UINT code) {
    if (id == kRestore) {
        if (const auto row = selectedRow()) {
            finish(row);
        } else {
            MessageBeep(MB_OK);
        }
    } else if (id == kClose) {
        finish(std::nullopt);
    } else if (id == kShowInFolder && code == BN_CLICKED) {
        if (const auto row = selectedRow()) {
            const std::string& path = listing_.rows[*row].copy.path;
            // Where nothing shows it, where it is: a message box's text is copied with Ctrl+C.
            if (!dialogs_.showInFolder(dialog_, wideFromUtf8(path))) {
                dialogs_.information(dialog_, wideFromUtf8(teamfile::messages::copyIsAt(path)));
            }
        } else {
            MessageBeep(MB_OK);
        }
    }
}

LRESULT SafetyCopiesDialog::onNotify(HWND, int id, NMHDR* notice) {
    if (id != kList) return 0;
    if (notice->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(notice);
        if ((change->uChanged & LVIF_STATE) != 0 &&
            ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) != 0) {
            showDetails();
        }
    } else if (notice->code == NM_DBLCLK) {
        // A double click on a row restores it, as Restore would.
        if (reinterpret_cast<const NMITEMACTIVATE*>(notice)->iItem >= 0) {
            onCommand(dialog_, kRestore, part(kRestore), BN_CLICKED);
        }
    }
    return 0;
}

void SafetyCopiesDialog::onDpiChanged(HWND, int dpi, const RECT& suggested) {
    dpi_ = dpi;
    const SIZE size = layout();
    place({suggested.left, suggested.top}, size);
}

// --- Controls --------------------------------------------------------------------------

void SafetyCopiesDialog::buildControls() {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog_, GWLP_HINSTANCE));
    const auto make = [&](DWORD exStyle, const wchar_t* windowClass, const std::wstring& caption,
                          DWORD style, int id) {
        HWND made = CreateWindowExW(exStyle, windowClass, caption.c_str(),
                                    WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                    nullptr);
        if (made == nullptr) throw std::runtime_error("a control could not be created");
    };
    // Screen readers name a box or a list by the label just before it; these three have
    // none on the screen, so each gets one that is never shown.
    const auto label = [&](std::string_view name) {
        if (CreateWindowExW(0, WC_STATICW, wideFromUtf8(name).c_str(), WS_CHILD | SS_NOPREFIX,
                            0, 0, 0, 0, dialog_, nullptr, instance, nullptr) == nullptr) {
            throw std::runtime_error("a control could not be created");
        }
    };
    const std::string_view listName = editor::kCopiesDialogTitle;
    std::string_view detailsName;
    for (const editor::CopyColumn& column : editor::kCopyColumns) {
        if (column.manyLines) detailsName = column.heading;
    }
    // Made in the order of Tab. The path is a borderless read-only box: shown whole where
    // the screen is wide enough, scrolled and copied from where it is not.
    label(editor::kCopiesFileLine);
    make(0, WC_EDITW, listing_.filePath, ES_READONLY | ES_AUTOHSCROLL, kPathLine);
    label(listName);
    // The list's own text is its name where the label is not looked for (Wine).
    make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, wideFromUtf8(listName),
         WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
         kList);
    label(detailsName);
    make(WS_EX_CLIENTEDGE, WC_EDITW, L"",
         WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, kDetails);
    make(0, WC_BUTTONW, wideFromUtf8(editor::kRestoreButton),
         WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, kRestore);
    make(0, WC_BUTTONW, wideFromUtf8(editor::kShowInFolderButton), WS_TABSTOP | BS_PUSHBUTTON,
         kShowInFolder);
    make(0, WC_BUTTONW, wideFromUtf8(editor::kCloseButton), WS_TABSTOP | BS_PUSHBUTTON, kClose);
    SendMessageW(dialog_, DM_SETDEFID, kRestore, 0);
}

void SafetyCopiesDialog::fillList() {
    HWND list = part(kList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (std::size_t column = 0; column < editor::kCopyColumns.size(); ++column) {
        const std::wstring heading = wideFromUtf8(editor::kCopyColumns[column].heading);
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_SUBITEM;
        header.pszText = const_cast<wchar_t*>(heading.c_str());
        header.iSubItem = static_cast<int>(column);
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        for (std::size_t column = 0; column < cells_[i].size(); ++column) {
            // Every line in the cell, however narrow; the details area shows them one a line.
            const std::wstring text = joined(cells_[i][column], kLineJoin);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.iSubItem = static_cast<int>(column);
            item.pszText = const_cast<wchar_t*>(text.c_str());
            SendMessageW(list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW,
                         column == 0 ? 0 : i, reinterpret_cast<LPARAM>(&item));
        }
    }
    if (!listing_.rows.empty()) {
        LVITEMW newest{};
        newest.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        newest.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&newest));
    }
    showDetails();
}

SIZE SafetyCopiesDialog::layout() {
    const UniqueFont previousFont = std::move(font_);
    font_ = makeFont(editor::kFontPixels, false, dpi_);
    for (int id : {kPathLine, kList, kDetails, kRestore, kShowInFolder, kClose}) {
        SendMessageW(part(id), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    HWND list = part(kList);
    const int margin = scaled(kMargin, dpi_);
    const int gap = scaled(kGap, dpi_);
    const int edges = 2 * systemMetric(SM_CXEDGE, dpi_);
    const int lineHeight = static_cast<int>(textExtent(dialog_, font_.get(), L"Ag").cy);

    // The list: each column as wide as its cells as they show them (their lines joined)
    // and its heading, or as the list itself would have it, if wider; the lines the
    // details area shows, one a line, for the row with most.
    constexpr std::size_t kColumns = editor::kCopyColumns.size();
    std::array<int, kColumns> widths{};
    std::size_t mostLines = 0;
    for (std::size_t column = 0; column < kColumns; ++column) {
        widths[column] = stringWidth(list, wideFromUtf8(editor::kCopyColumns[column].heading));
    }
    for (const auto& cells : cells_) {
        std::size_t detailLines = 0;
        for (std::size_t column = 0; column < kColumns; ++column) {
            widths[column] = std::max(widths[column], stringWidth(list, joined(cells[column], kLineJoin)));
            if (editor::kCopyColumns[column].manyLines) detailLines += cells[column].size();
        }
        mostLines = std::max(mostLines, detailLines);
    }
    const std::array<int, kColumns> wanted = widthsTheListWants<kColumns>(list);
    int columnsWidth = 0;
    int takingRoom = 0;
    for (std::size_t column = 0; column < kColumns; ++column) {
        widths[column] = std::max(widths[column] + scaled(kColumnTextRoom, dpi_), wanted[column]);
        columnsWidth += widths[column];
        if (editor::kCopyColumns[column].width == editor::ColumnWidth::WidestTakingRoomLeft) {
            ++takingRoom;
        }
    }
    const int rows = static_cast<int>(listing_.rows.size());
    int rowsShown = std::clamp(rows, kFewestRowsShown, kMostRowsShown);
    const int scrollBar = rows > rowsShown ? systemMetric(SM_CXVSCROLL, dpi_) : 0;
    int listWidth = columnsWidth + scrollBar + edges;

    // The path whole, and the edit box's own margins beside it.
    HWND path = part(kPathLine);
    const auto margins = static_cast<DWORD>(SendMessageW(path, EM_GETMARGINS, 0, 0));
    const int pathWidth = static_cast<int>(textExtent(path, font_.get(), listing_.filePath).cx) +
                          LOWORD(margins) + HIWORD(margins) + scaled(2, dpi_);

    // The buttons, at the right, each at least the usual width.
    const int buttons[] = {kRestore, kShowInFolder, kClose};
    int buttonWidths[3] = {};
    int buttonsWidth = 2 * scaled(kButtonGap, dpi_);
    for (int i = 0; i < 3; ++i) {
        const int length = GetWindowTextLengthW(part(buttons[i]));
        std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
        caption.resize(static_cast<std::size_t>(GetWindowTextW(part(buttons[i]), caption.data(), length + 1)));
        buttonWidths[i] = std::max(scaled(kButtonWidth, dpi_),
                                   static_cast<int>(textExtent(part(buttons[i]), font_.get(), caption).cx) +
                                       scaled(kButtonTextRoom, dpi_));
        buttonsWidth += buttonWidths[i];
    }

    // Never wider or taller than the work area: the list and the path box scroll instead.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE));
    const RECT frame = frameForClient(0, 0, style, exStyle, dpi_);
    RECT where{};
    GetWindowRect(owner_ != nullptr ? owner_ : dialog_, &where);
    const RECT area = workAreaAt({(where.left + where.right) / 2, (where.top + where.bottom) / 2});
    const int widest = (area.right - area.left) - (frame.right - frame.left) - 2 * margin;
    const int contentWidth = std::min(std::max({listWidth, pathWidth, buttonsWidth}), widest);
    // A list wider than its columns gives the room to those that take it, in equal parts.
    if (takingRoom > 0) {
        const int room = std::max(0, contentWidth - listWidth) / takingRoom;
        for (std::size_t column = 0; column < kColumns; ++column) {
            if (editor::kCopyColumns[column].width == editor::ColumnWidth::WidestTakingRoomLeft) {
                widths[column] += room;
            }
        }
    }
    listWidth = contentWidth;

    const int pathHeight = lineHeight + scaled(2, dpi_);
    RECT header{0, 0, listWidth, 0x7FFF};
    WINDOWPOS headerPlace{};
    HDLAYOUT headerLayout{&header, &headerPlace};
    SendMessageW(ListView_GetHeader(list), HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&headerLayout));
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    const int rowHeight =
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)) != FALSE
            ? static_cast<int>(item.bottom - item.top)
            : lineHeight + scaled(4, dpi_);
    const int detailLines =
        std::clamp(static_cast<int>(mostLines), kFewestDetailLines, kMostDetailLines);
    const int detailsHeight = detailLines * lineHeight + edges + scaled(4, dpi_);
    const int buttonHeight = scaled(kButtonHeight, dpi_);
    const auto clientHeight = [&] {
        return margin + pathHeight + gap + headerPlace.cy + rowsShown * rowHeight + edges + gap +
               detailsHeight + gap + buttonHeight + margin;
    };
    const int tallest = (area.bottom - area.top) - (frame.bottom - frame.top);
    while (rowsShown > 1 && clientHeight() > tallest) --rowsShown;
    const int listHeight = headerPlace.cy + rowsShown * rowHeight + edges;

    for (std::size_t column = 0; column < kColumns; ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, widths[column]);
    }
    const auto put = [&](int id, int x, int y, int width, int height) {
        SetWindowPos(part(id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    int y = margin;
    put(kPathLine, margin, y, contentWidth, pathHeight);
    y += pathHeight + gap;
    put(kList, margin, y, listWidth, listHeight);
    y += listHeight + gap;
    put(kDetails, margin, y, listWidth, detailsHeight);
    y += detailsHeight + gap;
    int x = margin + contentWidth - buttonsWidth;
    for (int i = 0; i < 3; ++i) {
        put(buttons[i], x, y, buttonWidths[i], buttonHeight);
        x += buttonWidths[i] + scaled(kButtonGap, dpi_);
    }
    // The start of the path, the drive and the first folders, where it does not fit whole.
    SendMessageW(path, EM_SETSEL, 0, 0);
    SendMessageW(path, EM_SCROLLCARET, 0, 0);
    InvalidateRect(dialog_, nullptr, TRUE);

    const RECT outer = frameForClient(contentWidth + 2 * margin, clientHeight(), style, exStyle, dpi_);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void SafetyCopiesDialog::place(POINT at, SIZE size) {
    const RECT area = workAreaAt({at.x + size.cx / 2, at.y + size.cy / 2});
    const editor::Point fitted = editor::fittedPosition(
        {at.x, at.y, size.cx, size.cy},
        {area.left, area.top, area.right - area.left, area.bottom - area.top});
    SetWindowPos(dialog_, nullptr, fitted.x, fitted.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SafetyCopiesDialog::showDetails() {
    const auto row = selectedRow();
    std::vector<std::wstring> shown;
    if (row) {
        for (std::size_t column = 0; column < editor::kCopyColumns.size(); ++column) {
            if (!editor::kCopyColumns[column].manyLines) continue;
            const std::vector<std::wstring>& lines = cells_[*row][column];
            shown.insert(shown.end(), lines.begin(), lines.end());
        }
    }
    const std::wstring lines = joined(shown, L"\r\n");
    SetWindowTextW(part(kDetails), lines.c_str());
}

std::optional<std::size_t> SafetyCopiesDialog::selectedRow() const {
    const auto row = static_cast<int>(
        SendMessageW(part(kList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0 || static_cast<std::size_t>(row) >= listing_.rows.size()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void SafetyCopiesDialog::finish(std::optional<std::size_t> chosen) {
    chosen_ = chosen;
    finished_ = true;
    if (modal_) EndDialog(dialog_, 0);
}

}  // namespace winapp
