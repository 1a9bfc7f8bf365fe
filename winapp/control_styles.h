// How a row of the controls table becomes a Win32 control: its window class, its style,
// its place in the window's order, its font.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/controls.h"
#include "gdi_handles.h"

namespace winapp {

// The order controls are made in, which is their order for Tab and for screen readers.
std::vector<editor::Control> creationOrder();
const wchar_t* windowClassOf(editor::ControlKind kind);
DWORD styleOf(const editor::ControlRow& row);
// The window's font (`pixels` high at 96 dots per inch) at `dpi`.
UniqueFont makeFont(int pixels, bool bold, int dpi);
// How wide and high `text` is in `font` on the screen of `control`.
SIZE textExtent(HWND control, HFONT font, const std::wstring& text);
// The text `control` holds.
std::wstring textOf(HWND control);

}  // namespace winapp
