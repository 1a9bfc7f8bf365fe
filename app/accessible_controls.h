// What screen readers and UI automation are told of the window's controls: the form as a
// window, each box and list named by the label in front of it, the group's title as its
// description, and the drop-down lists given an accessible interface that says what they
// are for.
#pragma once

#include "table_widgets.h"

// Once per program, before the form or a list is asked about.
void installAccessibleLists();
// Names every control the table gives a label, and the picture.
void nameForAccessibility(const TableWidgets& controls);
