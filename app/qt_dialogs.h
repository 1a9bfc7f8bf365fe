// The modal dialogs the window uses, behind one interface so tests can answer them
// without ever blocking.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "qt_safety_copies_dialog.h"

class QFileDialog;
class QWidget;

namespace editor {
class TeamFilePlaces;
}

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // The open-file dialog: the chosen path as the file system holds it, or nothing when
    // the user cancels. The initial name is such a path too.
    virtual std::optional<QByteArray> chooseFile(QWidget* parent, const QByteArray& initialName,
                                                 const QString& filter) = 0;
    // The information message: the text exactly as given.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // The error box: the text as it is to be shown (full stop already applied).
    virtual void error(QWidget* parent, const QString& text) = 0;
    // The question box: the text exactly as given, with `buttons` (Yes and No, and Cancel
    // where given), Yes the default. The button pressed; Esc or closing the box answers
    // Cancel where it is offered, otherwise No.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                                 QMessageBox::StandardButtons buttons) = 0;
    // The Safety Copies dialog: `filePath` in full above `copies`, newest first. The row
    // chosen to restore, or nothing when the dialog was closed.
    virtual std::optional<qsizetype> chooseSafetyCopy(
        QWidget* parent, const QString& filePath, const std::vector<editor::CopyRow>& copies) = 0;
    // "Show in Folder": the file manager on the copy's folder, the copy selected. Returns
    // without waiting for it; `notShown` is called where nothing could show it.
    virtual void showInFolder(const QByteArray& path, std::function<void()> notShown) = 0;
};

// The real dialogs, captioned with the application title.
class QtDialogs final : public Dialogs {
  public:
    // `places`, where given, lists the folders team files were found in (it outlives the
    // dialogs).
    explicit QtDialogs(QString applicationTitle, editor::TeamFilePlaces* places = nullptr)
        : title_(std::move(applicationTitle)), places_(places) {}

    std::optional<QByteArray> chooseFile(QWidget* parent, const QByteArray& initialName,
                                         const QString& filter) override;
    void information(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons) override;
    std::optional<qsizetype> chooseSafetyCopy(QWidget* parent, const QString& filePath,
                                              const std::vector<editor::CopyRow>& copies) override;
    void showInFolder(const QByteArray& path, std::function<void()> notShown) override;

    // Built apart from showing them, so their look can be checked without a modal loop.
    // The open dialog starts in the initial name's folder, or with a bare name in the first
    // folder a team file was found in; those folders are among its places, and it shows
    // hidden folders when it starts inside one (a Wine prefix's).
    std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const QByteArray& initialName,
                                                const QString& filter) const;
    std::unique_ptr<QMessageBox> makeInformationBox(QWidget* parent, const QString& text) const;
    std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& text) const;
    std::unique_ptr<QMessageBox> makeQuestionBox(QWidget* parent, const QString& text,
                                                 QMessageBox::StandardButtons buttons) const;
    // Its "Show in Folder" goes to `folders`: this object itself when shown for real.
    std::unique_ptr<SafetyCopiesDialog> makeSafetyCopiesDialog(
        QWidget* parent, const QString& filePath, const std::vector<editor::CopyRow>& copies,
        Dialogs& folders) const;

  private:
    // The boxes differ in their icon and buttons.
    std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, QWidget* parent,
                                         const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton enter = QMessageBox::Ok,
                                         QMessageBox::StandardButton escape = QMessageBox::Ok) const;

    QString title_;
    editor::TeamFilePlaces* places_;
};
