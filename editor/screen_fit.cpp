#include "screen_fit.h"

#include <algorithm>

namespace editor {

namespace {

// The start of a span of `length` at `start`, moved into [low, low + room).
int fitted(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

}  // namespace

Point fittedPosition(const Rect& frame, const Rect& available) {
    return {fitted(frame.x, frame.width, available.x, available.width),
            fitted(frame.y, frame.height, available.y, available.height)};
}

}  // namespace editor
