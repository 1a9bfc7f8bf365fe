#include "qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <string>
#include <vector>

#include "editor/team_file_places.h"
#include "file_path.h"
#include "show_in_folder.h"
#include "teamfile/text/messages.h"

namespace {

// A dialog is a window of its own and would take the desktop's font; it takes the
// window's, so that the program reads as one.
void useWindowFont(QWidget* dialog, const QWidget* parent) {
    if (parent != nullptr) dialog->setFont(parent->window()->font());
}

}  // namespace

std::unique_ptr<QFileDialog> QtDialogs::makeOpenDialog(QWidget* parent,
                                                       const QByteArray& initialName,
                                                       const QString& filter) const {
    auto dialog = std::make_unique<QFileDialog>(parent);
    useWindowFont(dialog.get(), parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist may be typed; opening it then reports "File not found".
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filter);
    std::vector<std::string> found;
    if (places_ != nullptr) found = places_->folders();
    QList<QUrl> sidebar = dialog->sidebarUrls();
    for (const std::string& folder : found) {
        const QUrl url = urlOfPath(QByteArray::fromStdString(folder));
        if (!sidebar.contains(url)) sidebar.append(url);
    }
    dialog->setSidebarUrls(sidebar);
    const QByteArray start = QByteArray::fromStdString(editor::dialogStartName(
        initialName.toStdString(), found, teamfile::paths::PathStyle::kPosix));
    if (editor::insideHiddenFolder(start.toStdString(), teamfile::paths::PathStyle::kPosix)) {
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    }
    // URLs carry a path's bytes, where the system's own dialog takes and gives them; the
    // bare first name ("WG.WWP") has no folder to be a URL of.
    if (QDir::isAbsolutePath(shownPath(start))) {
        dialog->selectUrl(urlOfPath(start));
    } else {
        dialog->selectFile(shownPath(start));
    }
    return dialog;
}

std::optional<QByteArray> QtDialogs::chooseFile(QWidget* parent, const QByteArray& initialName,
                                                const QString& filter) {
    const auto dialog = makeOpenDialog(parent, initialName, filter);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedUrls().isEmpty()) {
        return std::nullopt;
    }
    return pathOfUrl(dialog->selectedUrls().constFirst());
}

std::unique_ptr<QMessageBox> QtDialogs::makeBox(QMessageBox::Icon icon, QWidget* parent,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton enter,
                                                QMessageBox::StandardButton escape) const {
    auto box = std::make_unique<QMessageBox>(icon, title_, text, buttons, parent);
    useWindowFont(box.get(), parent);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(enter);
    box->setEscapeButton(escape);
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::makeInformationBox(QWidget* parent,
                                                           const QString& text) const {
    auto box = makeBox(QMessageBox::NoIcon, parent, text);
    // What it says can be copied: a path it names, for one.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::makeErrorBox(QWidget* parent, const QString& text) const {
    return makeBox(QMessageBox::Critical, parent, text);
}

std::unique_ptr<QMessageBox> QtDialogs::makeQuestionBox(
    QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) const {
    const auto escape =
        buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
    return makeBox(QMessageBox::Question, parent, text, buttons, QMessageBox::Yes, escape);
}

void QtDialogs::information(QWidget* parent, const QString& text) {
    makeInformationBox(parent, text)->exec();
}

void QtDialogs::error(QWidget* parent, const QString& text) {
    makeErrorBox(parent, text)->exec();
}

QMessageBox::StandardButton QtDialogs::question(QWidget* parent, const QString& text,
                                                QMessageBox::StandardButtons buttons) {
    // With standard buttons, the one pressed (Esc presses the escape button).
    return static_cast<QMessageBox::StandardButton>(makeQuestionBox(parent, text, buttons)->exec());
}

std::unique_ptr<SafetyCopiesDialog> QtDialogs::makeSafetyCopiesDialog(
    QWidget* parent, const QString& filePath, const std::vector<editor::CopyRow>& copies,
    Dialogs& folders) const {
    // Where nothing shows the copy, the player is told where it is, over the dialog while
    // it is still open.
    const auto show = [&folders](const QByteArray& path, QWidget* dialog) {
        folders.showInFolder(path, [&folders, path, over = QPointer<QWidget>(dialog)] {
            if (over) folders.information(over, QString::fromStdString(
                                                   teamfile::messages::copyIsAt(path.toStdString())));
        });
    };
    auto dialog = std::make_unique<SafetyCopiesDialog>(filePath, copies, show, parent);
    useWindowFont(dialog.get(), parent);
    return dialog;
}

std::optional<qsizetype> QtDialogs::chooseSafetyCopy(QWidget* parent, const QString& filePath,
                                                     const std::vector<editor::CopyRow>& copies) {
    const auto dialog = makeSafetyCopiesDialog(parent, filePath, copies, *this);
    dialog->exec();
    return dialog->chosenRow();
}

void QtDialogs::showInFolder(const QByteArray& path, std::function<void()> notShown) {
    ::showInFolder(path, std::move(notShown));
}
