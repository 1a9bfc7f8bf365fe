// The watch on the team file: its reports reach the editor once a burst of them has
// settled, and the system's watch sees a game's write whether it replaces the file by a
// rename or writes into it.
#include "qt_file_watch.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "editor/editor.h"
#include "teamfile/format/fields.h"
#include "window_fixture.h"
#include "window_test.h"

namespace {

// Team 1's games played, as a game's save after a match leaves it.
QByteArray withGamesPlayed(const wt::TeamFile& file, quint32 played) {
    QByteArray bytes = file.bytes;
    const QByteArray stored = wt::counterBytes({played});
    bytes.replace(file.positions[0] + teamfile::counterOffset(teamfile::Counter::MatchPlayed),
                  stored.size(), stored);
    return bytes;
}

}  // namespace

// Every scan gives the watch the file's path; reports in a burst make one look at the
// file, after the burst, and a file that holds what was scanned changes nothing. Closing
// ends the watch.
void WindowTest::fileChangesSettleIntoOneLook() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2)}).bytes);
    wt::Window w;
    w.browse(path);
    QCOMPARE(w.watch->watched, QByteArrayList{QFile::encodeName(path)});
    QVERIFY(w.chooseTeam(0));
    const int opens = w.opens();

    for (int i = 0; i < 5; ++i) w.watch->report();
    QCOMPARE(w.opens(), opens);  // not before the burst has settled
    QTRY_COMPARE(w.opens(), opens + 1);
    QTest::qWait(static_cast<int>(3 * editor::kFileChangeSettles.count()));
    QCOMPARE(w.opens(), opens + 1);
    QVERIFY(w.dialogs.nothingShown());

    // Closed, the window looks no more, not even at a change reported just before.
    w.watch->report();
    QVERIFY(w.form.close());
    QCOMPARE(w.watch->watched.last(), QByteArray());
    QTest::qWait(static_cast<int>(3 * editor::kFileChangeSettles.count()));
    QCOMPARE(w.opens(), opens + 1);
}

// The real watch, the game's two ways of saving: a new file renamed over the old one (which
// leaves a watch on the file with nothing to watch), then a write into the file itself.
void WindowTest::systemWatchSeesTheGameWrites() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    const wt::TeamFile file = wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2)});
    wt::writeFile(path, file.bytes);
    wt::Window w(std::make_unique<SystemFileWatch>());
    w.browse(path);
    QVERIFY(w.chooseTeam(0));
    QCOMPARE(w.form.editMPlay->text(), QStringLiteral("101"));

    const QString saved = dir.filePath(QStringLiteral("WG.WWP.new"));
    wt::writeFile(saved, withGamesPlayed(file, 99));
    // As a game does it: one rename that replaces the file (Qt's own renames refuse to).
    QCOMPARE(std::rename(QFile::encodeName(saved).constData(), QFile::encodeName(path).constData()),
             0);
    QTRY_COMPARE(w.form.editMPlay->text(), QStringLiteral("99"));

    wt::writeFile(path, withGamesPlayed(file, 100));
    QTRY_COMPARE(w.form.editMPlay->text(), QStringLiteral("100"));
    QVERIFY(w.dialogs.nothingShown());
}
