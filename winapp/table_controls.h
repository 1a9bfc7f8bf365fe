// The Win32 window's controls made from the editor's table: each row a child window of
// its class and style, with the identifier the form gives it, its input limit and, for a
// drop-down list, how many rows its open list shows. Where they go and in what font is
// the layout's (control_layout.h).
#pragma once

#include <windows.h>

#include <array>

#include "editor/controls.h"

namespace winapp {

// Every control the table lists, by its row.
using TableControls = std::array<HWND, editor::kControlCount>;

// Every row as a child of `window`, made in creationOrder(), each with the identifier
// `idOf` gives its row. Throws when the system refuses a control.
TableControls makeTableControls(HWND window, int (*idOf)(editor::Control));

}  // namespace winapp
