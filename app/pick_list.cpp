/*
 * Before the list opens, sets its minimum width to the widest entry plus both frame edges, and the
 * scroll bar when the rows overflow.
 */
#include "pick_list.h"

#include <QAbstractItemView>
#include <QStyle>

void PickList::showPopup() {
    QAbstractItemView* rows = view();
    const int scrollBar =
        count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    rows->setMinimumWidth(rows->sizeHintForColumn(0) + 2 * rows->frameWidth() + scrollBar);
    QComboBox::showPopup();
}
