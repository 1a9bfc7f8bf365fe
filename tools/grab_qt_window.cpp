// Renders the editor's window to a PNG, as it looks after start-up or, given a team
// file, with its first team loaded; with --rank-list, with the rank list open over it;
// with --menu, with the window's own menu open as a right-click on its background opens it;
// with --message, the "Team saved!" box alone; with --copies, the Safety Copies dialog
// alone after two saves into TEAM_FILE (which they change: give it a fresh sample); with
// --screen, the whole screen as the display shows it (on a real X server, such as Xvfb);
// with --found-files, the window's menu open with its "Team Files Found", after the
// search of this user's team files (under $HOME) has ended.
// Usage: grab_qt_window OUTPUT.png [TEAM_FILE]
//        [--rank-list | --menu | --message | --copies | --screen | --found-files]
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include "Unit1.h"
#include "editor/team_file_places.h"
#include "qt_application_title.h"
#include "qt_dialogs.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"

namespace {

// Answers the file dialog with the given path; any message is only printed. The Safety
// Copies dialog is the real one, rendered and closed.
class ScriptedDialogs final : public Dialogs {
  public:
    explicit ScriptedDialogs(QByteArray path) : path_(std::move(path)) {}

    QPixmap copiesDialog;  // as the Safety Copies dialog looked
    std::optional<QByteArray> chooseFile(QWidget*, const QByteArray&, const QString&) override {
        return path_;
    }
    void information(QWidget*, const QString& text) override { qWarning("%s", qPrintable(text)); }
    void error(QWidget*, const QString& text) override { qWarning("%s", qPrintable(text)); }
    QMessageBox::StandardButton question(QWidget*, const QString& text,
                                         QMessageBox::StandardButtons) override {
        qWarning("%s", qPrintable(text));
        return QMessageBox::No;
    }
    std::optional<qsizetype> chooseSafetyCopy(QWidget* parent, const QString& filePath,
                                              const std::vector<editor::CopyRow>& copies) override {
        const QtDialogs real(applicationTitleFromPath(QApplication::applicationFilePath()));
        const auto dialog = real.makeSafetyCopiesDialog(parent, filePath, copies, *this);
        dialog->show();
        QApplication::processEvents();
        copiesDialog = dialog->grab();
        return std::nullopt;
    }
    void showInFolder(const QByteArray& path, std::function<void()>) override {
        qWarning("%s", path.constData());
    }
    // No picture carries a team: each of these is the user cancelling.
    std::optional<QByteArray> chooseExportFile(QWidget*, const QByteArray&) override {
        return std::nullopt;
    }
    std::optional<QByteArray> chooseImportFile(QWidget*, const QByteArray&) override {
        return std::nullopt;
    }
    std::optional<qsizetype> chooseImportedTeam(QWidget*, const QString&,
                                                const QStringList&) override {
        return std::nullopt;
    }

  private:
    QByteArray path_;
};

// The window with `popup` painted where it lies over it.
QPixmap withPopup(TForm1& window, QWidget* popup) {
    const QRect popupRect(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->size());
    const QRect canvas = window.rect().united(popupRect);  // the list may reach past the window
    QPixmap picture(canvas.size() * window.devicePixelRatioF());
    picture.setDevicePixelRatio(window.devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(-canvas.topLeft(), window.grab());
    painter.drawPixmap(popupRect.topLeft() - canvas.topLeft(), popup->grab());
    return picture;
}

QPixmap withRankListOpen(TForm1& window) {
    window.cmbDMRank->showPopup();
    QApplication::processEvents();
    return withPopup(window, window.cmbDMRank->view()->window());
}

// A right-click on the background beside the team's name box, as a player opens it.
QPixmap withMenuOpen(TForm1& window) {
    const QPoint at(window.GroupBox1->geometry().left() + 4,
                    window.GroupBox1->geometry().center().y());
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
    QApplication::sendEvent(&window, &click);
    QApplication::processEvents();
    QWidget* menu = QApplication::activePopupWidget();
    if (menu == nullptr) return window.grab();
    return withPopup(window, menu);
}

// The window with its menu open from a right-click on the background below the picture,
// and that menu's "Team Files Found" open beside it, each painted where it lies.
QPixmap withFoundFilesOpen(TForm1& window) {
    // Between the team list's row and the first group box, far enough left that the
    // submenu opens beside the menu on a small screen too.
    const QPoint at(8, 75);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
    QApplication::sendEvent(&window, &click);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return window.grab();
    QAction* found = nullptr;
    for (QAction* entry : menu->actions()) {
        if (entry->menu() != nullptr) found = entry;
    }
    if (found == nullptr) return window.grab();
    menu->setActiveAction(found);
    emit found->menu()->aboutToShow();
    // Where it opens beside the menu; a screen smaller than that (the offscreen platform's
    // at 200%) would move it over the menu, so it is painted where it opens on a large one.
    const QPoint besideMenu =
        window.mapFromGlobal(menu->mapToGlobal(menu->actionGeometry(found).topRight()));
    found->menu()->popup(menu->mapToGlobal(menu->actionGeometry(found).topRight()));
    QApplication::processEvents();
    const QRect menuRect(window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->size());
    const QRect subRect(besideMenu, found->menu()->size());
    const QRect canvas = window.rect().united(menuRect).united(subRect);
    QPixmap picture(canvas.size() * window.devicePixelRatioF());
    picture.setDevicePixelRatio(window.devicePixelRatioF());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(-canvas.topLeft(), window.grab());
    painter.drawPixmap(menuRect.topLeft() - canvas.topLeft(), menu->grab());
    painter.drawPixmap(subRect.topLeft() - canvas.topLeft(), found->menu()->grab());
    return picture;
}

// Two saves, each leaving a copy for the Safety Copies dialog to list: the first team
// renamed, with a worm and a counter changed, then the second team's deathmatch worms lost.
void saveTwice(TForm1& window) {
    window.editTeam->setText(QStringLiteral("Red Two"));
    window.editPlayer3->setText(QStringLiteral("Cypress"));
    window.editMPlay->setText(QStringLiteral("13"));
    window.Button2Click();
    window.cmbTeam->setCurrentIndex(1);
    window.cmbTeamChange();
    window.editDMDie->setText(QStringLiteral("9"));
    window.Button2Click();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool rankList = args.removeAll(QStringLiteral("--rank-list")) > 0;
    const bool menu = args.removeAll(QStringLiteral("--menu")) > 0;
    const bool message = args.removeAll(QStringLiteral("--message")) > 0;
    const bool copies = args.removeAll(QStringLiteral("--copies")) > 0;
    const bool screen = args.removeAll(QStringLiteral("--screen")) > 0;
    const bool foundFiles = args.removeAll(QStringLiteral("--found-files")) > 0;
    if (args.isEmpty()) {
        qWarning(
            "usage: grab_qt_window OUTPUT.png [TEAM_FILE] "
            "[--rank-list | --menu | --message | --copies | --screen | --found-files]");
        return 64;
    }
    editor::TeamFilePlaces places(foundFiles ? editor::TeamFilePlaces::Search(editor::teamFilesOfThisUser)
                                             : [](std::stop_token) { return teamfile::TeamFilesFound{}; });
    places.waitForSearch();
    ScriptedDialogs dialogs(args.size() > 1 ? QFile::encodeName(args[1]) : QByteArray());
    TForm1 window(dialogs, std::make_unique<teamfile::PosixFile>(),
                  std::make_unique<teamfile::PosixGuards>(), std::make_unique<SystemFileWatch>());
    window.findFilesWith(&places);
    window.show();
    if (args.size() > 1) {
        window.Button1Click();
        window.cmbTeam->setCurrentIndex(0);
        window.cmbTeamChange();
    }
    QApplication::processEvents();
    QPixmap picture;
    if (message) {
        const QtDialogs real(applicationTitleFromPath(QApplication::applicationFilePath()));
        const auto box = real.makeInformationBox(&window, QStringLiteral("Team saved!"));
        box->show();
        QApplication::processEvents();
        picture = box->grab();
    } else if (copies) {
        saveTwice(window);
        window.safetyCopiesClick();
        picture = dialogs.copiesDialog;
    } else if (foundFiles) {
        picture = withFoundFilesOpen(window);
    } else if (screen) {
        // A display server maps and paints the window in its own time.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        picture = window.screen()->grabWindow(0);
    } else {
        picture = rankList ? withRankListOpen(window) : menu ? withMenuOpen(window) : window.grab();
    }
    return picture.save(args[0]) ? 0 : 1;
}
