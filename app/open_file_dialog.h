// The window's open-file dialog: keeps its file name and filter, and remembers the
// path last confirmed so the next Browse starts from it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "editor/controls.h"
#include "qt_dialogs.h"

class OpenFileDialog {
  public:
    // As the file system holds it.
    QByteArray fileName = QByteArrayView(editor::kDialogFileName).toByteArray();
    QString filter = QString::fromUtf8(QByteArrayView(editor::kDialogFilter));

    // Runs the dialog modally; a confirmed path becomes the file name, a cancel keeps it.
    std::optional<QByteArray> execute(Dialogs& dialogs, QWidget* parent) {
        auto chosen = dialogs.chooseFile(parent, fileName, filter);
        if (chosen) fileName = *chosen;
        return chosen;
    }
};
