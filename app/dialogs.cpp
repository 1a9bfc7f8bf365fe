#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// A dialog is a window of its own and would take the desktop's font; it takes the
// window's, so that the program reads as one.
void useWindowFont(QWidget* dialog, const QWidget* parent) {
    if (parent != nullptr) dialog->setFont(parent->window()->font());
}

}  // namespace

std::optional<QString> QtDialogs::chooseFile(QWidget* parent, const QString& initialName,
                                             const QString& filter) {
    QFileDialog dialog(parent);
    useWindowFont(&dialog, parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist may be typed; opening it then reports "File not found".
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<QMessageBox> QtDialogs::makeBox(QMessageBox::Icon icon, QWidget* parent,
                                                const QString& text) const {
    auto box = std::make_unique<QMessageBox>(icon, title_, text, QMessageBox::Ok, parent);
    useWindowFont(box.get(), parent);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);  // Enter
    box->setEscapeButton(QMessageBox::Ok);   // Esc
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::makeInformationBox(QWidget* parent,
                                                           const QString& text) const {
    return makeBox(QMessageBox::NoIcon, parent, text);
}

std::unique_ptr<QMessageBox> QtDialogs::makeErrorBox(QWidget* parent, const QString& text) const {
    return makeBox(QMessageBox::Critical, parent, text);
}

void QtDialogs::information(QWidget* parent, const QString& text) {
    makeInformationBox(parent, text)->exec();
}

void QtDialogs::error(QWidget* parent, const QString& text) {
    makeErrorBox(parent, text)->exec();
}
