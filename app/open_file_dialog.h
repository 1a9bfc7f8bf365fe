// The window's open-file dialog: keeps its file name and filter, and remembers the
// path last confirmed so the next Browse starts from it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "dialogs.h"

class OpenFileDialog {
  public:
    QByteArray fileName = QByteArrayLiteral("WG.WWP");  // as the file system holds it
    QString filter = QStringLiteral("*.WWP");

    // Runs the dialog modally; a confirmed path becomes the file name, a cancel keeps it.
    std::optional<QByteArray> execute(Dialogs& dialogs, QWidget* parent) {
        auto chosen = dialogs.chooseFile(parent, fileName, filter);
        if (chosen) fileName = *chosen;
        return chosen;
    }
};
