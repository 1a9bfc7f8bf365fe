/*
 * Carries the editor's requests to TForm1's Qt controls, dialogs, clipboard and files, converting
 * between std::string and QString or QByteArray on the way. Paths travel as bytes through
 * fromStdString and are turned into text only to be shown. filePath_ and found_ are kept together
 * so that either a new path or a new search result refits the path box against the other, and each
 * new path is watched again.
 */
#include "qt_face.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringList>

#include "Unit1.h"
#include "editor/controls.h"
#include "file_path.h"
#include "path_box.h"
#include "qt_dialogs.h"
#include "qt_file_watch.h"
#include "qt_shown_time.h"
#include "teamfile/access/system_files.h"
#include "teamfile/text/messages.h"
#include "teamfile/text/user_error.h"

// Maps the editor's box index to the form's control and views that control as a line edit.
QLineEdit* QtFace::box(int index) const {
    return qobject_cast<QLineEdit*>(form_.control(editor::boxControl(index)));
}

// Box text reaches the editor as UTF-8.
std::string QtFace::boxText(int index) const {
    return box(index)->text().toStdString();
}

void QtFace::setBoxText(int index, const std::string& text) {
    box(index)->setText(QString::fromStdString(text));
}

int QtFace::rankSelection() const {
    return form_.cmbDMRank->currentIndex();
}

// A position past the last rank selects nothing; with five ranks, position 5 gives index -1.
void QtFace::setRankSelection(int position) {
    form_.cmbDMRank->setCurrentIndex(position < form_.cmbDMRank->count() ? position : -1);
}

int QtFace::teamSelection() const {
    return form_.cmbTeam->currentIndex();
}

void QtFace::clearTeams() {
    form_.cmbTeam->clear();
}

void QtFace::addTeam(const std::string& text) {
    form_.cmbTeam->addItem(QString::fromStdString(text));
    // Adding to an empty list selects the entry; the user has not chosen a team yet.
    form_.cmbTeam->setCurrentIndex(-1);
}

void QtFace::renameTeam(int entry, const std::string& text) {
    form_.cmbTeam->setItemText(entry, QString::fromStdString(text));
}

void QtFace::selectTeam(int entry) {
    // Not `activated`: that comes from the user alone.
    form_.cmbTeam->setCurrentIndex(entry);
}

std::string QtFace::filePath() const {
    return filePath_;
}

void QtFace::setFilePath(const std::string& path) {
    filePath_ = path;
    // Each scan takes up the file anew, which a game's rename over it may have replaced.
    watch_.watch(QByteArray::fromStdString(path));
    // Refits against the files already found, since what sets this path apart from them decides
    // which folders stay visible.
    fitPath(found_);
}

// Kept so that a later setFilePath can refit against the same list.
void QtFace::fitPath(const std::vector<std::string>& found) {
    found_ = found;
    // The box shows what fits of the path; the whole path is its description, for screen
    // readers, its tool tip, and stands in full in the Safety Copies dialog.
    const QString whole = filePath_.empty() ? QString() : shownPath(QByteArray::fromStdString(filePath_));
    form_.editFile->setAccessibleDescription(whole);
    form_.editFile->setToolTip(whole);
    form_.editFile->setText(fittedPath(*form_.editFile, whole, found_));
}

// On a cancel, nothing is returned and the dialog keeps its previous file name.
std::optional<std::string> QtFace::chooseFile() {
    const auto chosen = form_.openMain.execute(dialogs_, &form_);
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

void QtFace::setDialogFileName(const std::string& path) {
    form_.openMain.fileName = QByteArray::fromStdString(path);
}

void QtFace::information(const std::string& text) {
    dialogs_.information(&form_, QString::fromStdString(text));
}

void QtFace::error(const std::string& text) {
    dialogs_.error(&form_, QString::fromStdString(text));
}

// Yes and No are always offered; Cancel only for YesNoCancel. Any button other than Yes or No
// counts as Cancel.
editor::Answer QtFace::ask(const std::string& text, editor::Choices choices) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (choices == editor::Choices::YesNoCancel) buttons |= QMessageBox::Cancel;
    switch (dialogs_.question(&form_, QString::fromStdString(text), buttons)) {
        case QMessageBox::Yes:
            return editor::Answer::Yes;
        case QMessageBox::No:
            return editor::Answer::No;
        default:
            return editor::Answer::Cancel;
    }
}

std::string QtFace::timeText(std::chrono::system_clock::time_point when) const {
    return shownTime(when).toStdString();
}

// The dialog shows the whole path; its qsizetype row comes back as size_t.
std::optional<std::size_t> QtFace::chooseSafetyCopy(const std::vector<editor::CopyRow>& rows) {
    const auto chosen =
        dialogs_.chooseSafetyCopy(&form_, shownPath(QByteArray::fromStdString(filePath_)), rows);
    if (!chosen) return std::nullopt;
    return static_cast<std::size_t>(*chosen);
}

std::string QtFace::clipboardText() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtFace::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// The open file's folder, or empty when no file is open, so the export and import dialogs can
// start beside it.
QByteArray QtFace::folderOpen() const {
    if (filePath_.empty()) return {};
    return QByteArray::fromStdString(teamfile::system_files::folderOf(filePath_));
}

std::optional<std::string> QtFace::chooseExportFile(const std::string& offeredName) {
    const QByteArray folder = folderOpen();
    // With no file open, the offered name stands alone; otherwise it is joined to the open file's
    // folder.
    const QByteArray offered = folder.isEmpty()
                                   ? QByteArray::fromStdString(offeredName)
                                   : QByteArray::fromStdString(teamfile::system_files::joined(
                                         folder.toStdString(), offeredName));
    const auto chosen = dialogs_.chooseExportFile(&form_, offered);
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

void QtFace::writeTextFile(const std::string& path, const std::string& text) {
    // Written beside it and put in its place whole: a failure part-way leaves the file that
    // was there.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // A short write counts as a failure too, for example 300 of 400 bytes; the uncommitted
    // QSaveFile is then discarded.
    const auto bytes = static_cast<qint64>(text.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), bytes) != bytes ||
        !file.commit()) {
        // Any of the three failures becomes a UserError naming the path and giving Qt's error
        // text.
        throw teamfile::UserError(
            teamfile::messages::teamNotWritten(path, file.errorString().toStdString()));
    }
}

std::optional<std::string> QtFace::chooseImportFile() {
    const auto chosen = dialogs_.chooseImportFile(&form_, folderOpen());
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

// Team names go to the dialog as QStrings and the file path as shown text; the chosen index comes
// back as size_t.
std::optional<std::size_t> QtFace::chooseImportedTeam(const std::string& filePath,
                                                      const std::vector<std::string>& teams) {
    QStringList shown;
    for (const std::string& team : teams) shown << QString::fromStdString(team);
    const auto chosen =
        dialogs_.chooseImportedTeam(&form_, shownPath(QByteArray::fromStdString(filePath)), shown);
    if (!chosen) return std::nullopt;
    return static_cast<std::size_t>(*chosen);
}
