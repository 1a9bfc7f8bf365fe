// The window's drop-down list: its open list is wide enough for its longest entry, scroll
// bar included, however narrow the closed box is.
#pragma once

#include <QComboBox>

class PickList final : public QComboBox {
  public:
    using QComboBox::QComboBox;

    void showPopup() override;
};
