/*
 * Checks the dialog builders without showing anything: information, error and question boxes are
 * made but left unshown, so their title, text format, icon and buttons can be read back. The title
 * given to QtDialogs is expected as each box's window title. The file also checks that shownTime
 * tells seconds apart but not milliseconds, and the title applicationTitleFromPath derives from a
 * program path.
 */
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "qt_application_title.h"
#include "qt_dialogs.h"
#include "qt_shown_time.h"
#include "window_test.h"

// Icons go through the table as int; the information box is expected to carry no icon at all, and
// only the error box Critical.
void WindowTest::messageBoxes_data() {
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");

    // The text is shown as given: no full stop added, nothing read as markup.
    QTest::newRow("information") << false << QStringLiteral("Team saved!")
                                 << int(QMessageBox::NoIcon);
    QTest::newRow("error") << true << QStringLiteral("File not found.")
                           << int(QMessageBox::Critical);
}

void WindowTest::messageBoxes() {
    QFETCH(bool, isError);
    QFETCH(QString, text);
    QFETCH(int, icon);

    const QtDialogs dialogs(QStringLiteral("Rostermill"));
    const auto box =
        isError ? dialogs.makeErrorBox(nullptr, text) : dialogs.makeInformationBox(nullptr, text);
    // The box is built but not shown, so the test never enters a modal loop and isVisible stays
    // false.
    QVERIFY(box);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Rostermill"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(int(box->icon()), icon);

    const QList<QAbstractButton*> buttons = box->buttons();
    // Exactly one button, OK, so the default and escape checks below must both find that same
    // button.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(box->standardButton(buttons.first()), QMessageBox::Ok);
    // Enter and Esc both answer OK.
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), buttons.first());
    QCOMPARE(box->escapeButton(), buttons.first());
}

void WindowTest::questionBoxes_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("escape");

    QTest::newRow("Yes, No and Cancel")
        << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Cancel);
    QTest::newRow("Yes and No") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
}

// Enter answers Yes; Esc, or closing the box, Cancel where it is offered, otherwise No.
void WindowTest::questionBoxes() {
    QFETCH(int, buttons);
    QFETCH(int, escape);

    const QtDialogs dialogs(QStringLiteral("Rostermill"));
    // The bold tags check the plain text format: text() must come back with the tags intact rather
    // than read as markup.
    const QString text = QStringLiteral("Save the changes to <b>Red</b>?");
    const auto box =
        dialogs.makeQuestionBox(nullptr, text, QMessageBox::StandardButtons(buttons));
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Rostermill"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(int(box->icon()), int(QMessageBox::Question));
    QCOMPARE(int(box->standardButtons()), buttons);
    QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::Yes);
    // Compared as int because the data column holds the expected button as an int, not as a
    // StandardButton.
    QCOMPARE(int(box->standardButton(box->escapeButton())), escape);
}

// Two safety copies may be seconds apart: their times must tell them apart.
void WindowTest::timesShowTheirSeconds() {
    // A whole-second instant, so adding 400 ms stays within the same second and must show the same
    // text, while 7 s later must differ.
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    const QString shown = shownTime(at);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown != shownTime(at + std::chrono::seconds(7)), qPrintable(shown));
    QCOMPARE(shownTime(at + std::chrono::milliseconds(400)), shown);
}

void WindowTest::applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    // After the last slash and before the first full stop, the rows expect the first letter kept
    // and the rest lowered: RosterMill.bin.exe gives Rostermill, EDITOR gives Editor, and
    // rostermill stays lower case.
    QTest::newRow("lower case, no extension") << "/usr/bin/rostermill"
                                              << "rostermill";
    QTest::newRow("cut at the first full stop") << "/opt/x/RosterMill.bin.exe"
                                                << "Rostermill";
    QTest::newRow("all capitals") << "/a/b/EDITOR"
                                  << "Editor";
    QTest::newRow("no folder") << "Tool.v1.2"
                               << "Tool";
}

void WindowTest::applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFromPath(path), title);
}
