#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "application_title.h"
#include "dialogs.h"
#include "window_test.h"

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
    QVERIFY(box);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Rostermill"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(int(box->icon()), icon);

    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(box->standardButton(buttons.first()), QMessageBox::Ok);
    // Enter and Esc both answer OK.
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), buttons.first());
    QCOMPARE(box->escapeButton(), buttons.first());
}

void WindowTest::applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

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
