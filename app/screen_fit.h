// Where a window of fixed size goes on a screen whose size and scale vary.
#pragma once

#include <QPoint>
#include <QRect>

// The window's top-left: where `frame` already lies wholly inside `available`, unchanged;
// otherwise moved the least that brings it inside. A window larger than the area keeps
// its top-left corner, with its title bar, on the area.
QPoint fittedPosition(const QRect& frame, const QRect& available);
