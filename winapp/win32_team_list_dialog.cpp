/*
 * Builds a dialog template in memory, with a path line, a list box and two buttons sized in dialog
 * units, and shows it modally through choose or without a modal loop through open. procedure keeps
 * the object's pointer in the dialog's DWLP_USER slot from WM_INITDIALOG on, and hands each later
 * message to handleMessage. handleMessage fills the list and, on Import, a double click or Cancel,
 * calls finish. finish records the row chosen, or nothing, and ends the dialog only when it is
 * modal.
 */
#include "win32_team_list_dialog.h"

#include <windowsx.h>

#include <stdexcept>
#include <string_view>

#include "editor/team_carry.h"
#include "no_unwinding.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

using teamfile::win32::wideFromUtf8;

// Dialog units: the usual spacing of a Windows dialog.
constexpr short kWidth = 200;
constexpr short kMargin = 7;
constexpr short kLineHeight = 8;
constexpr short kListHeight = 96;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kGap = 4;

// The built-in window classes a template names by number.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kListBoxClass = 0x0083;

// A dialog template in memory: its header, then each control, every part on the
// boundaries the dialog manager reads them at.
class Template {
  public:
    // The header is followed by the menu, the class, the title, and then the point size and
    // typeface that DS_SETFONT requires. `controls` must equal the number of control() calls;
    // makeTemplate passes 4 and adds 4.
    Template(const std::wstring& title, short width, short height, WORD controls) {
        DLGTEMPLATE header{};
        header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                       DS_SHELLFONT | DS_CENTER;
        header.cdit = controls;
        header.cx = width;
        header.cy = height;
        add(&header, sizeof header);
        word(0);  // no menu
        word(0);  // the dialog class
        text(title);
        word(8);  // the shell's dialog font, at 8 points
        text(L"MS Shell Dlg");
    }

    void control(WORD windowClass, DWORD style, short x, short y, short cx, short cy, WORD id,
                 const std::wstring& caption) {
        // Each item must start on a DWORD boundary, and the string before it may end on only a
        // WORD boundary.
        align(sizeof(DWORD));
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        add(&item, sizeof item);
        // 0xFFFF followed by an ordinal names the class by number rather than by a string.
        word(0xFFFF);
        word(windowClass);
        text(caption);
        word(0);  // no creation data
    }

    // The pointer is into bytes_, so it is only valid while the Template lives and nothing more is
    // added.
    const DLGTEMPLATE* get() {
        align(sizeof(DWORD));
        return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
    }

  private:
    void add(const void* data, std::size_t size) {
        const auto* from = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), from, from + size);
    }
    void word(WORD value) { add(&value, sizeof value); }
    void text(const std::wstring& value) {
        // The terminating zero is written too, so an empty caption is one zero word.
        add(value.c_str(), (value.size() + 1) * sizeof(wchar_t));
    }
    void align(std::size_t boundary) {
        while (bytes_.size() % boundary != 0) bytes_.push_back(0);
    }

    // Kept in DWORDs so that the start is aligned as the dialog manager needs.
    std::vector<unsigned char> bytes_;
};

std::wstring wide(std::string_view text) {
    return wideFromUtf8(text);
}

// The dialog's template, with room for the path on one line and the list below it.
Template makeTemplate() {
    // For example, listTop = 7 + 8 + 4 = 19, buttonTop = 19 + 96 + 4 = 119, and height = 119 + 14
    // + 7 = 140.
    const short listTop = kMargin + kLineHeight + kGap;
    const short buttonTop = listTop + kListHeight + kGap;
    const short height = buttonTop + kButtonHeight + kMargin;
    Template t(wide(editor::kImportListTitle), kWidth, height, 4);
    t.control(kStaticClass, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, kMargin, kMargin,
              kWidth - 2 * kMargin, kLineHeight, TeamListDialog::kPathLine, L"");
    t.control(kListBoxClass,
              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, kMargin,
              listTop, kWidth - 2 * kMargin, kListHeight, TeamListDialog::kList, L"");
    // For example, cancelLeft = 200 - 7 - 50 = 143 and importLeft = 143 - 4 - 50 = 89, which puts
    // both buttons flush right.
    const short cancelLeft = kWidth - kMargin - kButtonWidth;
    const short importLeft = cancelLeft - kGap - kButtonWidth;
    t.control(kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, importLeft, buttonTop, kButtonWidth,
              kButtonHeight, TeamListDialog::kImport, wide(editor::kImportButton));
    t.control(kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, cancelLeft, buttonTop, kButtonWidth,
              kButtonHeight, TeamListDialog::kCancel, wide(editor::kCancelButton));
    return t;
}

}  // namespace

TeamListDialog::~TeamListDialog() {
    // A modal dialog's window is gone once choose returns, so only a modeless one is destroyed
    // here.
    if (!modal_ && dialog_ != nullptr) DestroyWindow(dialog_);
}

std::optional<std::size_t> TeamListDialog::choose(HWND owner, const std::wstring& filePath,
                                                  const std::vector<std::wstring>& teams) {
    TeamListDialog dialog(filePath, teams, true);
    // `t` stays alive for the whole modal loop, because the template is read from its bytes.
    Template t = makeTemplate();
    // The dialog manager disables the owner for as long as the dialog is open.
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner,
                                &TeamListDialog::procedure,
                                reinterpret_cast<LPARAM>(&dialog)) == -1) {
        throw std::runtime_error("the team list could not be shown");
    }
    return dialog.chosen_;
}

std::unique_ptr<TeamListDialog> TeamListDialog::open(HWND owner, const std::wstring& filePath,
                                                     const std::vector<std::wstring>& teams) {
    std::unique_ptr<TeamListDialog> dialog(new TeamListDialog(filePath, teams, false));
    Template t = makeTemplate();
    if (CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner,
                                   &TeamListDialog::procedure,
                                   reinterpret_cast<LPARAM>(dialog.get())) == nullptr) {
        throw std::runtime_error("the team list could not be shown");
    }
    // The template's style has no WS_VISIBLE, so a modeless dialog stays hidden until it is shown
    // here.
    ShowWindow(dialog->dialog_, SW_SHOW);
    return dialog;
}

INT_PTR CALLBACK TeamListDialog::procedure(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Messages that arrive before WM_INITDIALOG find a null pointer and get FALSE, which
        // leaves them to the dialog manager.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<TeamListDialog*>(lParam)->dialog_ = dialog;
    }
    auto* self = reinterpret_cast<TeamListDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    // Exceptions from the handlers never cross into the system's code: the failure is shown in an
    // error box and FALSE is returned.
    return withoutUnwinding<INT_PTR>(
        [&] { return self->handleMessage(dialog, message, wParam, lParam); },
        [&](const std::string& failure) {
            MessageBoxW(dialog, wideFromUtf8(failure).c_str(), nullptr, MB_OK | MB_ICONERROR);
        },
        FALSE);
}

INT_PTR TeamListDialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            SetDlgItemTextW(dialog, kPathLine, filePath_.c_str());
            HWND list = part(kList);
            for (const std::wstring& team : teams_) {
                ListBox_AddString(list, team.c_str());
            }
            // With no teams there is no item 0, so nothing is selected, and Import is disabled on
            // the next line.
            ListBox_SetCurSel(list, 0);
            EnableWindow(part(kImport), teams_.empty() ? FALSE : TRUE);
            SetFocus(list);
            // Returning FALSE keeps this focus, where the dialog manager would otherwise focus the
            // first tab stop.
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // The list reports double clicks only because LBS_NOTIFY is set in the template. With
            // no selection (-1), the dialog stays open.
            if (id == kImport || (id == kList && code == LBN_DBLCLK)) {
                const auto selected = ListBox_GetCurSel(part(kList));
                if (selected >= 0) finish(static_cast<std::size_t>(selected));
                return TRUE;
            }
            if (id == kCancel) {
                finish(std::nullopt);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

void TeamListDialog::finish(std::optional<std::size_t> chosen) {
    chosen_ = chosen;
    finished_ = true;
    // A modeless dialog only records the choice, and its window stays until the object is
    // destroyed.
    if (modal_) EndDialog(dialog_, 0);
}

}  // namespace winapp
