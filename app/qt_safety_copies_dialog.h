// The Safety Copies dialog: the copies of the file open, newest first, each with when it
// was made and what differs from the file now; Restore hands back the one selected, the
// restore itself is the editor's.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "editor/face.h"

class QPushButton;
class QTreeWidget;

class SafetyCopiesDialog final : public QDialog {
    Q_OBJECT

  public:
    // `showInFolder` is given the selected copy's path and the dialog; the dialog stays open.
    SafetyCopiesDialog(const QString& filePath, std::vector<editor::CopyRow> copies,
                       std::function<void(const QByteArray&, QWidget*)> showInFolder,
                       QWidget* parent);

    // After Restore (or Enter, or a double-click on a row), the row chosen; nothing when the
    // dialog was closed.
    std::optional<qsizetype> chosenRow() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::optional<qsizetype> selectedRow() const;
    void followSelection();
    // Every line of every row in sight, the buttons too, as far as the screen's work area
    // allows; called again when the font changes (the window's is given after building).
    void fitToContents();

    std::vector<editor::CopyRow> copies_;
    std::function<void(const QByteArray&, QWidget*)> showInFolder_;
    QTreeWidget* list_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* show_ = nullptr;
};
