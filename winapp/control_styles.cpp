#include "control_styles.h"

#include <commctrl.h>

#include <array>

#include "dpi.h"
#include "teamfile/win32/wide_text.h"

namespace winapp {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;

// The order controls are made in, which is their order for Tab and for screen readers:
// each box right after the label in front of it, each group box before its children.
std::vector<Control> creationOrder() {
    std::vector<Control> order;
    std::array<bool, editor::kControlCount> made{};
    const auto add = [&](Control c) {
        if (!made[indexOf(c)]) order.push_back(c);
        made[indexOf(c)] = true;
    };
    const auto labelOf = [](Control c) {
        for (const ControlRow& s : editor::kControls) {
            if (s.names == c) return s.id;
        }
        return Control::None;
    };
    for (Control c : editor::tabCycle()) {
        if (const Control group = editor::row(c).parent; group != Control::Window) add(group);
        if (const Control label = labelOf(c); label != Control::None) add(label);
        add(c);
    }
    for (const ControlRow& s : editor::kControls) {
        add(s.id);
        if (s.names != Control::None) add(s.names);
    }
    return order;
}

const wchar_t* windowClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Picture:
            return WC_STATICW;
        case ControlKind::EditBox:
            return WC_EDITW;
        case ControlKind::Button:
        case ControlKind::GroupBox:
            return WC_BUTTONW;
        case ControlKind::PickList:
            return WC_COMBOBOXW;
    }
    return WC_STATICW;
}

DWORD styleOf(const ControlRow& s) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (!s.enabled) style |= WS_DISABLED;
    // Every control that takes the focus is a group of its own: arrow keys never move
    // the focus away from a button.
    if (s.tabOrder != editor::kNoTabStop && s.kind != ControlKind::GroupBox) {
        style |= WS_TABSTOP | WS_GROUP;
    }
    switch (s.kind) {
        case ControlKind::Label:
            // No "&" accelerators; a fixed-size label wraps its words.
            return style | SS_NOPREFIX | (s.wraps ? SS_LEFT : SS_LEFTNOWORDWRAP);
        case ControlKind::Picture:
            return style | SS_BITMAP;
        case ControlKind::EditBox:
            return style | ES_AUTOHSCROLL;
        case ControlKind::Button:
            return style | BS_PUSHBUTTON;
        case ControlKind::GroupBox:
            return style | BS_GROUPBOX;
        case ControlKind::PickList:
            return style | CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL;
    }
    return style;
}

UniqueFont makeFont(int pixels, bool bold, int dpi) {
    // The designed bitmap font at its own size; its scalable twin when the window scales.
    const std::wstring face = dpi == kDesignDpi ? teamfile::win32::wideFromUtf8(editor::kFontName)
                                                : std::wstring(L"Microsoft Sans Serif");
    return UniqueFont(CreateFontW(-scaled(pixels, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                  face.c_str()));
}

SIZE textExtent(HWND control, HFONT font, const std::wstring& text) {
    const ScreenDc dc(control);
    const HGDIOBJ old = SelectObject(dc.get(), font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc.get(), old);
    return size;
}

std::wstring textOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring out(static_cast<std::size_t>(length) + 1, L'\0');
    out.resize(static_cast<std::size_t>(GetWindowTextW(control, out.data(), length + 1)));
    return out;
}

}  // namespace winapp
