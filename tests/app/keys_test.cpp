// Keys the window itself answers: Enter and Esc on each control, the first Down key in
// the team list, and the way to the window's menu from every control.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "Unit1.h"
#include "editor/controls.h"
#include "window_fixture.h"
#include "window_test.h"

void WindowTest::firstDownKeyLoadsFirstTeam() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(
        path,
        wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2, 10), wt::sampleTeam(3)}).bytes);

    wt::Window window;
    window.browse(path);
    // From the keyboard alone: into the list, one step down, and team 1 is loaded.
    window.form.cmbTeam->setFocus();
    QTest::keyClick(window.form.cmbTeam, Qt::Key_Down);
    QVERIFY(window.dialogs.nothingShown());
    QCOMPARE(window.shown(), wt::sampleShown(1, 0));
    QCOMPARE(window.form.cmbTeam->currentIndex(), 0);
}

// Enter presses a button that has the focus, as buttons do on both platforms; neither is
// a default button, so Enter anywhere else starts nothing, and Esc nothing at all.
void WindowTest::enterPressesOnlyTheFocusedButton_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");  // "Button1", "Button2" or nothing

    const std::pair<QString, Qt::Key> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Esc", Qt::Key_Escape}};
    for (const QString target : {"window", "Button1", "Button2", "editTeam", "editMPlay"}) {
        for (const auto& [keyName, key] : keys) {
            const QString row = keyName + QStringLiteral(" on ") + target;
            const bool presses = target.startsWith("Button") && key != Qt::Key_Escape;
            QTest::newRow(qPrintable(row)) << target << int(key) << (presses ? target : QString());
        }
    }
}

void WindowTest::enterPressesOnlyTheFocusedButton() {
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, pressed);

    wt::Window window;
    QApplication::setActiveWindow(&window.form);
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    QWidget* widget = wt::control(window.form, target);
    QVERIFY(widget);
    if (widget != &window.form) {
        widget->setFocus();
        QCOMPARE(QApplication::focusWidget(), widget);
    }

    QTest::keyClick(widget, static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
    // Browse opens the dialog; Save with no team chosen says so.
    QCOMPARE(window.dialogs.chooseCalls, pressed == "Button1" ? 1 : 0);
    QCOMPARE(window.dialogs.informations, pressed == "Button2"
                                              ? QStringList{QStringLiteral("Choose a team first!")}
                                              : QStringList());
    QVERIFY(window.dialogs.errors.isEmpty());
    QCOMPARE(window.opens(), 0);
    QVERIFY(window.form.isVisible());
}

// Every entry of the window's menu, those of later days included, has an access letter no
// other entry has, and is two keys from every control a user can tab to: Shift+F10 opens
// the menu there, the entry's letter takes it (or opens it, for a submenu).
void WindowTest::windowMenuIsTwoKeysFromEveryControl() {
    wt::Window w;
    QApplication::setActiveWindow(&w.form);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    const QList<QAction*> entries = w.form.windowMenu_->actions();
    QVERIFY(!entries.isEmpty());

    QList<int> letters;
    for (const QAction* entry : entries) {
        if (entry->isSeparator()) continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(entry->text());
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(entry->text() + " has no access letter"));
        const int letter = mnemonic[0].key();
        QVERIFY2(!letters.contains(letter), qPrintable(entry->text() + " shares its letter"));
        letters.append(letter);
    }

    for (const editor::Control id : editor::tabCycle()) {
        QWidget* control = w.form.control(id);
        for (QAction* entry : entries) {
            // An entry not offered now (greyed) cannot be taken.
            if (entry->isSeparator() || !entry->isEnabled()) continue;
            const QString where = entry->text() + " from " + control->objectName();
            control->setFocus();
            QCOMPARE(QApplication::focusWidget(), control);
            QSignalSpy taken(entry, &QAction::triggered);
            QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(menu == w.form.windowMenu_, qPrintable(where + ": no window menu"));
            const int letter = QKeySequence::mnemonic(entry->text())[0].key();
            QTest::keyClick(menu, static_cast<Qt::Key>(letter));
            if (entry->menu() != nullptr) {
                QVERIFY2(entry->menu()->isVisible(), qPrintable(where + ": submenu not open"));
            } else {
                QVERIFY2(taken.count() == 1, qPrintable(where + ": not taken"));
            }
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            w.dialogs.shown.clear();
        }
    }
}
