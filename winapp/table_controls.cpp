/*
 * Makes each row of the editor's control table as a child window of `window` and returns the
 * handles indexed by row. Every control is made first, in creationOrder(), and only then does a
 * second pass over kControls send each its input limit and list height, so every handle exists
 * before any message is sent.
 */
#include "table_controls.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

#include "control_styles.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

namespace {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;

// Edit boxes get the sunken client edge; each control starts at 0,0 with its row's size, and `id`
// goes in the menu slot, which for a child window is its identifier.
HWND makeControl(HWND window, const ControlRow& s, int id) {
    const std::wstring caption = teamfile::win32::wideFromUtf8(s.caption);
    HWND created = CreateWindowExW(
        s.kind == ControlKind::EditBox ? WS_EX_CLIENTEDGE : 0, windowClassOf(s.kind),
        caption.c_str(), styleOf(s), 0, 0, s.width, s.height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
    if (created == nullptr) throw std::runtime_error("a control could not be created");
    return created;
}

}  // namespace

TableControls makeTableControls(HWND window, int (*idOf)(editor::Control)) {
    TableControls controls{};
    for (Control c : creationOrder()) {
        controls[indexOf(c)] = makeControl(window, editor::row(c), idOf(c));
    }
    for (const ControlRow& s : editor::kControls) {
        HWND control = controls[indexOf(s.id)];
        if (s.inputLimit > 0) {
            SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(s.inputLimit), 0);
        }
        if (s.kind == ControlKind::PickList) {
            SendMessageW(control, CB_SETMINVISIBLE, editor::kListRowsShown, 0);
        }
    }
    return controls;
}

}  // namespace winapp
