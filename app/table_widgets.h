// The window's controls made from the editor's table: each row a Qt widget at its designed
// place and size, in the designed font, named as the form's member; the window itself at
// its designed size and its place on the screen.
#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <string_view>

#include "editor/controls.h"

class QWidget;

// Every control the table lists, by its row.
using TableWidgets = std::array<QWidget*, editor::kControlCount>;

// The table's captions and names, which are Latin-1 text.
QString tableText(std::string_view s);
// The designed font where it exists; otherwise a sans-serif of like width at the same
// pixel height, so the fixed layout keeps its proportions.
QFont designFont(int pixelHeight, bool bold = false);
// `window` at its designed size, position, font and background, every row of the table
// made as its child, in the keyboard's cycle, the cycle's first control focused.
TableWidgets buildTableWidgets(QWidget& window);
// The designed position where the window fits on its screen (at 200% the designed
// position is scaled too); otherwise the least move that brings it on.
void fitOnScreen(QWidget& window);
