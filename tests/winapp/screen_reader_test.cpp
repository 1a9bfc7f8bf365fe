// What a screen reader is told of the window's controls and the Safety Copies dialog's,
// read back through the system's accessibility layer (AccessibleObjectFromWindow). Wine
// names an edit box by the label before it and any other control by its own text; it
// names no drop-down list by its label and gives no rows of a list view (the label order
// those rely on on Windows is held by WinWindow.EachBoxFollowsItsLabelForScreenReaders,
// the rows' text by the dialog's own tests).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>

#include "editor/copies_dialog.h"
#include "teamfile/win32/wide_text.h"
#include "win32_safety_copies_dialog.h"
#include "win_window_fixture.h"

namespace {

using editor::Control;
using editor::ControlKind;

std::wstring wide(std::string_view text) {
    return teamfile::win32::wideFromUtf8(text);
}

struct Read {
    std::wstring name;
    long role = 0;
};

// The name and role a screen reader reads for `control`; an empty name where it has none.
Read accessible(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Read read;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        read.name.assign(name, SysStringLen(name));
    }
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) read.role = role.lVal;
    object->Release();
    return read;
}

// The name the table gives a control: its label's caption, or a button's own.
std::wstring tableName(Control id) {
    for (const auto& s : editor::kControls) {
        if (s.names == id) return wide(s.caption);
    }
    return wide(editor::row(id).caption);
}

}  // namespace

// Every control the Tab key reaches, and the path box, in the order the system reads them.
TEST(WinScreenReader, EveryBoxAndButtonIsReadByItsName) {
    wwt::Window w;
    std::vector<Control> controls = editor::tabCycle();
    controls.insert(controls.begin(), Control::editFile);
    for (const Control id : controls) {
        const auto& row = editor::row(id);
        SCOPED_TRACE(std::string(row.name));
        if (row.kind == ControlKind::PickList) continue;  // Wine reads what it shows
        const Read read = accessible(w.control(id));
        EXPECT_EQ(read.name, tableName(id));
        if (row.kind == ControlKind::EditBox) {
            EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
        }
    }
}

// The dialog's path line, list and details area have no label on the screen; each is
// still read by a name, as the buttons are by theirs.
TEST(WinScreenReader, EveryPartOfTheCopiesDialogIsReadByItsName) {
    wwt::Window w;
    editor::CopyRow copy;
    copy.copy.path = "C:\\Games\\WG.WWP.~1~";
    copy.made = "18 December 2026 05:36";
    copy.differences = {"Renamed: name"};
    const winapp::CopyListing listing{.filePath = L"C:\\Games\\WG.WWP", .rows = {copy}};
    const auto dialog = winapp::SafetyCopiesDialog::open(w.form.handle(), listing, w.dialogs);
    ASSERT_TRUE(dialog);
    using D = winapp::SafetyCopiesDialog;
    const struct {
        int part;
        std::wstring name;
    } parts[] = {
        {D::kPathLine, wide(editor::kCopiesFileLine)},
        {D::kList, wide(editor::kCopiesDialogTitle)},
        {D::kDetails, wide(editor::kCopyColumns.back().heading)},
        {D::kRestore, wide(editor::kRestoreButton)},
        {D::kShowInFolder, wide(editor::kShowInFolderButton)},
        {D::kClose, wide(editor::kCloseButton)},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        EXPECT_EQ(accessible(dialog->part(p.part)).name, p.name);
    }
    // What the path line and the details area show is still what they show.
    wchar_t path[64] = {};
    GetWindowTextW(dialog->part(D::kPathLine), path, 64);
    EXPECT_EQ(std::wstring(path), listing.filePath);
}
