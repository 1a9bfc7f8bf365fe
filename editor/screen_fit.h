// Where a window of fixed size goes on a screen whose size and scale vary.
#pragma once

#include "controls.h"

namespace editor {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window's top-left: where `frame` already lies wholly inside `available`, unchanged;
// otherwise moved the least that brings it inside. A window larger than the area keeps
// its top-left corner, with its title bar, on the area.
Point fittedPosition(const Rect& frame, const Rect& available);

}  // namespace editor
