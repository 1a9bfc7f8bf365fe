// What the Qt window shows of which file is open: the path box fitted to tell the file
// from the others found, its whole path on hover and copied from its own menu, and the
// window menu's "Team Files Found" after "Safety Copies...".
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "faces/face_scenarios.h"
#include "window_fixture.h"
#include "window_test.h"

namespace {

// Two Proton prefixes of one game, as deep as Steam makes them.
struct TwoPrefixes {
    QTemporaryDir dir;
    QString first;
    QString second;
    TwoPrefixes() {
        const QString game = QStringLiteral("/pfx/drive_c/Program Files (x86)/SomeGame/WG.WWP");
        const QString prefixes = dir.path() + "/.local/share/Steam/steamapps/compatdata/";
        first = prefixes + "555" + game;
        second = prefixes + "123450" + game;
        for (const QString& path : {first, second}) {
            QDir().mkpath(QFileInfo(path).path());
            wt::writeFile(path, wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2)}).bytes);
        }
    }
    teamfile::TeamFilesFound found() const {
        return {.files = {first.toStdString(), second.toStdString()},
                .places = {"Steam: Some Game (Proton)", "Steam: compatdata/123450 (Proton)"},
                .folders = {}};
    }
};

}  // namespace

void WindowTest::pathBoxTellsTheFileFromTheOthersFound() {
    TwoPrefixes files;
    faces::HeldSearch search;
    wt::Window w;
    w.form.findFilesWith(&search.places());
    w.browse(files.second);
    QVERIFY2(w.form.editFile->text() != files.second, "the path fits whole: no elision to test");
    search.end(files.found());
    // The window looks again once the search has ended.
    QTRY_VERIFY2(w.form.editFile->text().contains(QStringLiteral("/123450/")),
                 qPrintable(w.form.editFile->text()));
    QVERIFY(w.form.editFile->text().endsWith(QStringLiteral("/WG.WWP")));
}

void WindowTest::pathBoxShowsTheWholePathOnHover() {
    TwoPrefixes files;
    wt::Window w;
    w.browse(files.first);
    QVERIFY(!w.form.editFile->isEnabled());
    QVERIFY(w.form.editFile->text() != files.first);
    const QPoint middle = w.form.editFile->rect().center();
    QHelpEvent hover(QEvent::ToolTip, middle, w.form.editFile->mapToGlobal(middle));
    QApplication::sendEvent(w.form.editFile, &hover);
    QTRY_COMPARE(QToolTip::text(), files.first);
    QToolTip::hideText();
}

void WindowTest::copyPathPutsTheWholePathOnTheClipboard() {
    TwoPrefixes files;
    wt::Window w;
    QApplication::clipboard()->setText(QStringLiteral("before"));
    w.browse(files.first);
    const QPoint middle = w.form.editFile->mapTo(&w.form, w.form.editFile->rect().center());
    QTest::mouseClick(w.form.windowHandle(), Qt::RightButton, Qt::NoModifier, middle);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(menu != nullptr, "the path box's menu did not open");
    QAction* copy = menu->actions().constFirst();
    QVERIFY(copy->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());
    QCOMPARE(QApplication::clipboard()->text(), files.first);
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

void WindowTest::foundFilesFollowSafetyCopiesInTheWindowMenu() {
    faces::HeldSearch search;
    wt::Window w;
    w.form.findFilesWith(&search.places());
    QTest::mouseClick(w.form.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(200, 75));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    // The ways to carry a team follow them.
    QVERIFY(menu->actions().size() > 2);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Sa&fety Copies..."));
    QAction* found = menu->actions()[1];
    QCOMPARE(found->text(), QStringLiteral("&Team Files Found"));
    QCOMPARE(found->menu(), foundFilesMenu(w.form));
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // A place's "&" shows as itself, marking no key; the entry tells the whole path.
    search.end({.files = {"/g/A&B/WG.WWP"}, .places = {"Lutris: A&B"}, .folders = {}});
    emit found->menu()->aboutToShow();
    QCOMPARE(found->menu()->actions().size(), 1);
    QCOMPARE(found->menu()->actions()[0]->text(), QStringLiteral("Lutris: A&&B"));
    QCOMPARE(found->menu()->actions()[0]->toolTip(), QStringLiteral("/g/A&B/WG.WWP"));
}
