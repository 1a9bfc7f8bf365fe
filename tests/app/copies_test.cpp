// The way to the Safety Copies dialog in the Qt window, the window's own menu from a
// right-click on its background or from the menu keys, and a restore through it.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/copies_dialog.h"
#include "editor/copy_rows.h"
#include "qt_shown_time.h"
#include "teamfile/posix/posix_file.h"
#include "window_fixture.h"
#include "window_test.h"

namespace {

// The menu open over the window now, if any; closed before the next case.
QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

bool isWindowMenu(const QMenu* menu, const TForm1& form) {
    return menu != nullptr && menu->parentWidget() == &form && !menu->actions().isEmpty() &&
           menu->actions().constFirst()->text() == tableText(editor::kSafetyCopiesEntry);
}

// Through the window system, as a mouse does it: the toolkit turns the click into the
// request for a menu there.
void rightClick(TForm1& form, QWidget* widget, QPoint at) {
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier,
                      widget->mapTo(&form, at));
}

void closeMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// A team file of two listed teams in `dir`, browsed, then saved twice: team 1 renamed,
// then team 2's first counter changed. The file as it was before the second save.
QByteArray browseAndSaveTwice(wt::Window& w, const QString& path) {
    wt::writeFile(path, wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2, 10),
                                           wt::sampleTeam(3)})
                            .bytes);
    w.browse(path);
    w.chooseTeam(0);
    w.type(w.form.editTeam, QStringLiteral("Renamed"));
    w.save();
    const QByteArray beforeSecondSave = wt::readFile(path);
    w.chooseTeam(1);
    w.type(w.form.editMPlay, QStringLiteral("7"));
    w.save();
    return beforeSecondSave;
}

}  // namespace

void WindowTest::rightClickOpensTheWindowMenuOnlyOnTheBackground_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");  // in the target; (-1, -1) for its middle
    QTest::addColumn<QString>("menu");  // "ours", "its own" or "none"

    const QPoint middle(-1, -1);
    // Between the team list's row and the first group box: no control there.
    QTest::newRow("window background") << "window" << QPoint(200, 75) << "ours";
    QTest::newRow("group box background") << "GroupBox2" << QPoint(20, 150) << "ours";
    QTest::newRow("label in a group box") << "Label3" << middle << "ours";
    QTest::newRow("heading label") << "Label12" << middle << "ours";
    QTest::newRow("picture") << "Image1" << middle << "ours";
    QTest::newRow("edit box") << "editTeam" << middle << "its own";
    QTest::newRow("counter box") << "editDMKill" << middle << "its own";
    QTest::newRow("path box (disabled)") << "editFile" << middle << "the path's";
    QTest::newRow("Browse button") << "Button1" << middle << "none";
    QTest::newRow("Save button") << "Button2" << middle << "none";
    QTest::newRow("team list") << "cmbTeam" << middle << "none";
    QTest::newRow("rank list") << "cmbDMRank" << middle << "none";
}

void WindowTest::rightClickOpensTheWindowMenuOnlyOnTheBackground() {
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(QString, menu);

    wt::Window w;
    QWidget* widget = wt::control(w.form, target);
    QVERIFY(widget);
    const QPoint point = at == QPoint(-1, -1) ? widget->rect().center() : at;
    if (widget == &w.form) QCOMPARE(w.form.childAt(point), nullptr);
    rightClick(w.form, widget, point);

    QMenu* shown = openMenu();
    if (menu == "ours") {
        QVERIFY2(isWindowMenu(shown, w.form), "no window menu");
        // Each entry as shown (its access letter's mark aside), with the key shown beside
        // it where it has one.
        QStringList entries;
        for (const QAction* action : shown->actions()) {
            const QString key = action->shortcut().toString();
            entries << QString(action->text()).remove(QLatin1Char('&')) +
                           (key.isEmpty() ? QString() : QStringLiteral("\t") + key);
        }
        QCOMPARE(entries,
                 (QStringList{"Safety Copies...", "Team Files Found", "", "Copy Team\tCtrl+Shift+C",
                              "Paste Team\tCtrl+Shift+V", "Export Team...", "Import Team..."}));
    } else if (menu == "its own") {
        // The edit box's own menu, as it always was, with nothing of ours in it.
        QVERIFY2(shown != nullptr, "the edit box's own menu did not open");
        QVERIFY(!isWindowMenu(shown, w.form));
        for (const QAction* action : shown->actions()) {
            QVERIFY(action->text() != tableText(editor::kSafetyCopiesEntry));
        }
    } else if (menu == "the path's") {
        // The disabled box has no menu of its own: the window gives it one.
        QVERIFY2(shown != nullptr, "the path box's menu did not open");
        QCOMPARE(shown->actions().size(), 1);
        QCOMPARE(shown->actions().constFirst()->text(), QStringLiteral("&Copy Path"));
    } else {
        QCOMPARE(shown, nullptr);
    }
    closeMenus();
    QCOMPARE(w.dialogs.copyDialogs.size(), 0);
}

void WindowTest::windowMenuGivesTheDialogTheEditorsRows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::Window w;
    browseAndSaveTwice(w, path);
    w.dialogs.shown.clear();

    rightClick(w.form, &w.form, QPoint(200, 75));
    QMenu* menu = openMenu();
    QVERIFY(isWindowMenu(menu, w.form));
    const QRect entry = menu->actionGeometry(menu->actions().constFirst());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, entry.center());
    closeMenus();

    // The dialog was shown once, closed, and nothing followed.
    QCOMPARE(w.dialogs.shown, QStringList{QStringLiteral("safety copies: ") + path});
    QCOMPARE(w.dialogs.copyDialogs.size(), 1);
    const auto& given = w.dialogs.copyDialogs.constFirst();
    QCOMPARE(given.filePath, path);
    teamfile::PosixFile file;
    const std::vector<editor::CopyRow> rows = editor::copyRows(
        file, path.toStdString(), [](auto when) { return shownTime(when).toStdString(); });
    QCOMPARE(rows.size(), std::size_t{2});
    QCOMPARE(given.copies.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const editor::CopyRow& copy = given.copies[i];
        QCOMPARE(copy.made, rows[i].made);
        QCOMPARE(copy.copy.path, rows[i].copy.path);
        QCOMPARE(copy.differences, rows[i].differences);
    }
    QCOMPARE(QByteArray::fromStdString(given.copies[0].copy.path),
             QFile::encodeName(wt::safetyCopyOf(path, 2)));
    QCOMPARE(QByteArray::fromStdString(given.copies[1].copy.path),
             QFile::encodeName(wt::safetyCopyOf(path, 1)));
}

void WindowTest::menuKeysOpenTheWindowMenu_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Menu", Qt::Key_Menu, Qt::NoModifier},
                {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
                {"F10", Qt::Key_F10, Qt::NoModifier},
                {"Ctrl+Menu", Qt::Key_Menu, Qt::ControlModifier}};
    for (const QString target : {"Button1", "Button2", "cmbTeam", "cmbDMRank", "editTeam"}) {
        for (const auto& k : keys) {
            // An edit box keeps the Menu key for its own edit menu.
            const bool opens = QByteArray(k.name) == "Shift+F10" ||
                               (QByteArray(k.name) == "Menu" && !target.startsWith("edit"));
            QTest::newRow(qPrintable(QString::fromLatin1(k.name) + " on " + target))
                << target << int(k.key) << int(k.modifiers) << opens;
        }
    }
}

// The keyboard's way to the dialog: the menu opens below the control with its entry
// highlighted, and Enter takes it; with no file open, that says so.
void WindowTest::menuKeysOpenTheWindowMenu() {
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    wt::Window w;
    QApplication::setActiveWindow(&w.form);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QWidget* widget = wt::control(w.form, target);
    QVERIFY(widget);
    widget->setFocus();
    QTest::keyClick(widget, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

    QMenu* menu = openMenu();
    QCOMPARE(isWindowMenu(menu, w.form), opens);
    if (opens) {
        const QPoint below = widget->mapToGlobal(QPoint(0, widget->height()));
        QVERIFY2((menu->geometry().topLeft() - below).manhattanLength() <= 2,
                 qPrintable(QString("menu at %1,%2, control's bottom left at %3,%4")
                                .arg(menu->x()).arg(menu->y()).arg(below.x()).arg(below.y())));
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(w.dialogs.shown,
                 QStringList{QStringLiteral("information: Open a team file first!")});
    } else {
        closeMenus();
        QVERIFY(w.dialogs.nothingShown());
    }
    QCOMPARE(w.dialogs.copyDialogs.size(), 0);
}

// Two saves, then the newest copy restored: the file is again as it was before the second
// save, and the window shows the restored team list and the team chosen before.
void WindowTest::restoreFromTheWindow() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::Window w;
    const QByteArray beforeSecondSave = browseAndSaveTwice(w, path);
    QCOMPARE(w.shown().at(editor::kNameBoxCount), QStringLiteral("7"));
    w.dialogs.shown.clear();

    w.dialogs.copyAnswers.push_back(0);
    w.dialogs.questionAnswers.push_back(QMessageBox::Yes);
    w.form.Button2->setFocus();
    QTest::keyClick(w.form.Button2, Qt::Key_Menu);
    QMenu* menu = openMenu();
    QVERIFY(isWindowMenu(menu, w.form));
    QTest::keyClick(menu, Qt::Key_Return);

    QCOMPARE(w.dialogs.copyDialogs.size(), 1);
    const editor::CopyRow newest = w.dialogs.copyDialogs.constFirst().copies.front();
    QCOMPARE(w.dialogs.questions.size(), 1);
    QVERIFY2(w.dialogs.questions.constFirst().startsWith("Restore the copy made " +
                                                         QString::fromStdString(newest.made) + "?"),
             qPrintable(w.dialogs.questions.constFirst()));
    QVERIFY(w.dialogs.errors.isEmpty());
    const QByteArray now = wt::readFile(path);
    QVERIFY2(now == beforeSecondSave, qPrintable(wt::hexDiff(now, beforeSecondSave)));
    // Team 1 keeps the name the first save gave it; team 2, chosen before, shows what the
    // copy holds.
    QCOMPARE(w.teamList(), QStringList({"Renamed", "Team 2"}));
    QCOMPARE(w.form.cmbTeam->currentIndex(), 1);
    QCOMPARE(w.shown(), wt::sampleShown(2, 5));
}
