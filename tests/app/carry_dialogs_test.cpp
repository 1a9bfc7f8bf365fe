// The dialogs of carrying a team: Export Team's save dialog and Import Team's open dialog
// as they are set up, and the list of another team file's teams with its answers.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "qt_dialogs.h"
#include "qt_team_list_dialog.h"
#include "window_test.h"

// Checks how the two dialogs are set up without showing them, so no user or event loop is needed.
void WindowTest::exportAndImportDialogsOfferTheirFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QtDialogs dialogs(QStringLiteral("Rostermill"));
    // The non-ASCII name checks that the offered path comes back unchanged from the dialog's
    // selected file after it passes through QFile::encodeName.
    const QString offered = dir.filePath(QString::fromUtf8("Caf\xC3\xA9 Crew.json"));

    const auto save = dialogs.makeExportDialog(nullptr, QFile::encodeName(offered));
    QCOMPARE(save->windowTitle(), QStringLiteral("Export Team"));
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    // With this option clear, the save dialog asks before it replaces a file that already exists.
    QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(save->nameFilters(), QStringList{QStringLiteral("Team (*.json)")});
    QCOMPARE(save->defaultSuffix(), QStringLiteral("json"));
    QCOMPARE(save->selectedFiles(), QStringList{offered});

    const auto open = dialogs.makeImportDialog(nullptr, QFile::encodeName(dir.path()));
    QCOMPARE(open->windowTitle(), QStringLiteral("Import Team"));
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    // The first filter takes exported teams, team files and names matching *.WWP.~*~, and the
    // second filter shows every file.
    QCOMPARE(open->nameFilters(),
             (QStringList{QStringLiteral("Teams and team files (*.json *.WWP *.WWP.~*~)"),
                          QStringLiteral("All files (*)")}));
    // Both sides go through absolutePath, so the comparison does not depend on how the temporary
    // folder's path is spelled.
    QCOMPARE(open->directory().absolutePath(), QDir(dir.path()).absolutePath());
}

// Each row gives the steps to run, separated by spaces and run in order, and the list row that
// chosenEntry should report.
void WindowTest::teamListDialogAnswers_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("chosen");  // -1: none
    QTest::newRow("Enter") << "Enter" << 0;
    QTest::newRow("Down, Down, Enter") << "Down Down Enter" << 2;
    // Moving to row 1 and clicking Import answers with the current row.
    QTest::newRow("Import") << "Down Import" << 1;
    // The double-click lands on row 1 while row 0 is still current, so it chooses the row clicked.
    QTest::newRow("double-click") << "doubleclick" << 1;
    // Esc after a move still chooses nothing, even though a row is current.
    QTest::newRow("Esc") << "Down Esc" << -1;
    QTest::newRow("Cancel") << "Cancel" << -1;
    QTest::newRow("close") << "close" << -1;
}

void WindowTest::teamListDialogAnswers() {
    QFETCH(QString, action);
    QFETCH(int, chosen);
    const QtDialogs dialogs(QStringLiteral("Rostermill"));
    const auto dialog =
        dialogs.makeTeamListDialog(nullptr, QStringLiteral("/games/old/WG.WWP"),
                                   {QStringLiteral("Red Squadron"), QStringLiteral("Blue Moon"),
                                    QString::fromUtf8("\xC3\x89toile")});
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("teams"));
    auto* import = dialog->findChild<QPushButton*>(QStringLiteral("import"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancel"));
    QVERIFY(list && import && cancel);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Import Team"));
    QCOMPARE(import->text(), QStringLiteral("Import"));
    QVERIFY(import->isDefault());
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentRow(), 0);
    const auto labels = dialog->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front()->text(), QStringLiteral("/games/old/WG.WWP"));

    // The window is shown and made active so that key clicks reach the list, and the focus check
    // shows they do so without a click first.
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    for (const QString& step : action.split(' ')) {
        if (step == "Enter") QTest::keyClick(list, Qt::Key_Return);
        if (step == "Down") QTest::keyClick(list, Qt::Key_Down);
        if (step == "Esc") QTest::keyClick(list, Qt::Key_Escape);
        if (step == "Import") QTest::mouseClick(import, Qt::LeftButton);
        if (step == "Cancel") QTest::mouseClick(cancel, Qt::LeftButton);
        if (step == "close") dialog->close();
        // Row 1's centre is mapped from the list's viewport into the dialog, because the
        // double-click is sent to the dialog's window.
        if (step == "doubleclick") {
            const QRect row = list->visualItemRect(list->item(1));
            QTest::mouseDClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               list->viewport()->mapTo(dialog.get(), row.center()));
        }
    }
    // Every action, accepting or not, must close the dialog.
    QVERIFY(!dialog->isVisible());
    // The -1 of the data becomes an empty optional so that QCOMPARE checks both cases with one
    // comparison.
    const auto expected = chosen < 0 ? std::nullopt : std::optional<qsizetype>(chosen);
    QCOMPARE(dialog->chosenEntry(), expected);
}
