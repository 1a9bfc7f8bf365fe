// Where the Win32 window's controls go and how they look at the window's dpi: positions
// and sizes scaled from the table's, the fonts and the picture made for that dpi, the
// open list's width, the window's place on its screen, and what the path box shows of a
// long path.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "gdi_handles.h"
#include "table_controls.h"

namespace winapp {

// The fonts and the picture the controls show, made anew for each dpi.
class ControlLayout {
  public:
    // Every control of `window` placed, sized and given its font (and the picture) for
    // `dpi`. The fonts and picture shown so far go only once every control has the new
    // ones.
    void apply(HWND window, const TableControls& controls, int dpi);
    HFONT font() const { return font_.get(); }

  private:
    UniqueFont font_;
    UniqueFont headingFont_;
    UniqueBitmap picture_;
};

// The open list of a drop-down list as wide as its longest entry in `font` needs, scroll
// bar included, however narrow the closed box; never narrower than the box itself.
void fitOpenList(HWND list, HFONT font, int dpi);
// The window, of `style` and `exStyle`, at its designed size for `dpi` and at the
// designed position (scaled with it) where it fits on its screen; otherwise the least
// move that brings it on.
void placeWindow(HWND window, int dpi, DWORD style, DWORD exStyle);
// The path box: as much of `path` (UTF-8) as fits its font and width, the file's name
// always, and the folders that tell it from the team files `found`; the whole path as its
// description for screen readers, where `accessible` is there to say it.
void showPath(HWND box, const std::string& path, const std::vector<std::string>& found,
              IAccPropServices* accessible);

}  // namespace winapp
