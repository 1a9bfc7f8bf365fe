// The per-user copy a system keeps of a game's file, through the window's own controls:
// what the editor decides for it (tests/editor/per_user_copy_test.cpp) is said in the
// window's message boxes, after the question about typed changes.
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "support/fake_per_user_copies.h"
#include "window_fixture.h"
#include "window_test.h"

// Leaving a team with a change typed for a file the player may not write, by Browse and
// by the command line: Cancel says and makes nothing; No makes the copy, says so after
// the question, and opens it. A copy there already is said after the question too.
void WindowTest::perUserCopyIsSaidAfterTheQuestion() {
    struct Case {
        const char* name;
        bool copyThere;
        bool byCommandLine;
    };
    const Case cases[] = {
        {"made, by Browse", false, false},
        {"made, by the command line", false, true},
        {"there, by Browse", true, false},
        {"there, by the command line", true, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Game")) &&
                QDir(dir.path()).mkpath(QStringLiteral("Store")));
        const QString loaded = dir.filePath(QStringLiteral("WG.WWP"));
        const QString installed = dir.filePath(QStringLiteral("Game/WG.WWP"));
        const QString copy = dir.filePath(QStringLiteral("Store/WG.WWP"));
        const wt::TeamFile loadedFile = wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2)});
        const wt::TeamFile installedFile = wt::buildTeamFile({wt::sampleTeam(3), wt::sampleTeam(4)});
        wt::writeFile(loaded, loadedFile.bytes);
        wt::writeFile(installed, installedFile.bytes);
        if (c.copyThere) wt::writeFile(copy, installedFile.bytes);
        rmtest::FakePerUserCopies copies(QFile::encodeName(installed).toStdString(),
                                         QFile::encodeName(copy).toStdString());
        wt::Window window(nullptr, copies);
        window.browse(loaded);
        QVERIFY(window.chooseTeam(0));
        window.type(window.form.editTeam, QStringLiteral("Typed"));
        const auto open = [&] {
            if (c.byCommandLine) {
                window.form.openFile(QFile::encodeName(installed));
            } else {
                window.browse(installed);
            }
        };
        const QString question = QStringLiteral("question: Save the changes to Team 1?");
        const QString administrator =
            QStringLiteral(" A game run as administrator reads %1 itself: to edit that one, run "
                           "Rostermill as administrator too.")
                .arg(installed);
        const QString said =
            c.copyThere
                ? QStringLiteral("information: Using the per-user copy %1 in place of %2: the game "
                                 "reads and writes that one.")
                          .arg(copy, installed) + administrator
                : QStringLiteral("information: Using the per-user copy %1, made now, in place of "
                                 "%2, which you may not write: the game reads and writes that "
                                 "one.")
                          .arg(copy, installed) + administrator;
        if (!c.copyThere) window.file->failAt(rmtest::FaultyFile::kOpen, window.opens() + 1,
                                              teamfile::IoError(teamfile::io_code::kAccessDenied));

        window.dialogs.questionAnswers.push_back(QMessageBox::Cancel);
        open();
        QCOMPARE(window.dialogs.shown, QStringList{question});
        QCOMPARE(window.watch->watched.last(), QFile::encodeName(loaded));  // the file open
        QVERIFY2(copies.made.empty(), c.name);

        window.dialogs.questionAnswers.push_back(QMessageBox::No);
        open();
        QCOMPARE(window.dialogs.shown, (QStringList{question, question, said}));
        QCOMPARE(window.watch->watched.last(), QFile::encodeName(copy));
        QCOMPARE(window.form.cmbTeam->itemText(0), QStringLiteral("Team 3"));
        QCOMPARE(copies.made.size(), c.copyThere ? 0u : 1u);
        QCOMPARE(wt::readFile(copy), installedFile.bytes);
    }
}
