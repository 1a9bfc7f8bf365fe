// The team file is shared with the game and with the companion: what another writer
// changes between our load and our save stays, a half-loaded team is never saved, and a
// file rewritten since the scan is not read at stale positions.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "window_fixture.h"
#include "window_test.h"

namespace {

struct SharedFile {
    QTemporaryDir dir;
    wt::TeamFile file =
        wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2, 10), wt::sampleTeam(3)});
    QString path = dir.filePath(QStringLiteral("WG.WWP"));
    SharedFile() { wt::writeFile(path, file.bytes); }
    // Another program writes a field of team `team` (0 or 1) behind the window's back.
    void otherWritesCounter(int team, teamfile::Counter counter, quint32 value) {
        QByteArray bytes = wt::readFile(path);
        wt::putCounter(bytes, file.positions[team], counter, wt::counterBytes({value}));
        wt::writeFile(path, bytes);
    }
};

}  // namespace

void WindowTest::changesByOtherWritersStay_data() {
    QTest::addColumn<bool>("savedBefore");  // a first save of the same box, then another edit
    QTest::newRow("loaded, then saved") << false;
    QTest::newRow("what was saved counts as loaded") << true;
}

// The game updates the statistics after a match while the window has the team loaded;
// the user changes only Games Played: Worms Killed keeps the game's value.
void WindowTest::changesByOtherWritersStay() {
    QFETCH(bool, savedBefore);
    using teamfile::Counter;
    SharedFile shared;
    QVERIFY(shared.dir.isValid());

    wt::Window window;
    window.browse(shared.path);
    QVERIFY(window.chooseTeam(0));
    if (savedBefore) {
        window.type(window.form.editMKill, QStringLiteral("50"));
        window.save();
    }
    shared.otherWritesCounter(0, Counter::MatchKilled, 777);
    shared.otherWritesCounter(0, Counter::DMWon, 888);

    window.type(window.form.editMPlay, QStringLiteral("42"));
    window.save();
    QCOMPARE(window.dialogs.errors, QStringList());

    QByteArray expected = shared.file.bytes;
    wt::putCounter(expected, shared.file.positions[0], Counter::MatchPlayed,
                   wt::counterBytes({42}));
    wt::putCounter(expected, shared.file.positions[0], Counter::MatchKilled,
                   wt::counterBytes({777}));
    wt::putCounter(expected, shared.file.positions[0], Counter::DMWon, wt::counterBytes({888}));
    const QByteArray actual = wt::readFile(shared.path);
    QVERIFY2(actual == expected, qPrintable(wt::hexDiff(actual, expected)));
}

// Team 1 loaded, then team 2 chosen while its record is cut short: the boxes hold a mix of
// both. Save refuses until team 2 has loaded completely.
void WindowTest::halfLoadedTeamIsNotSaved() {
    SharedFile shared;
    QVERIFY(shared.dir.isValid());
    wt::Window window;
    window.browse(shared.path);
    QVERIFY(window.chooseTeam(0));

    // The second team's record now ends inside its counters.
    QVERIFY(QFile::resize(shared.path, shared.file.positions[1] +
                                           rmtest::counterAt(teamfile::Counter::MatchKilled) + 1));
    const QByteArray cut = wt::readFile(shared.path);
    QVERIFY(window.chooseTeam(1));
    QCOMPARE(window.dialogs.errors, QStringList{QStringLiteral("Read beyond end of file.")});
    window.dialogs.errors.clear();

    window.save();
    QCOMPARE(window.dialogs.informations,
             QStringList{QStringLiteral(
                 "The team has not been loaded completely; choose it again before saving!")});
    QCOMPARE(window.dialogs.errors, QStringList());
    QCOMPARE(wt::readFile(shared.path), cut);
    QVERIFY(!QFile::exists(wt::safetyCopyOf(shared.path)));

    // Whole again and chosen again: the save goes through.
    wt::writeFile(shared.path, shared.file.bytes);
    window.dialogs.informations.clear();
    QVERIFY(window.chooseTeam(1));
    QCOMPARE(window.shown(), wt::sampleShown(2, 5));
    window.type(window.form.editTeam, QStringLiteral("Whole"));
    window.save();
    QCOMPARE(window.dialogs.informations, QStringList{QStringLiteral("Team saved!")});
    QByteArray expected = shared.file.bytes;
    wt::putName(expected, shared.file.positions[1], 0, "Whole");
    QCOMPARE(wt::readFile(shared.path), expected);
}

// A byte inserted before the teams moves every marker: the load refuses before touching a
// box, and nothing can be saved from it.
void WindowTest::loadRefusesFileChangedSinceScan() {
    SharedFile shared;
    QVERIFY(shared.dir.isValid());
    wt::Window window;
    window.browse(shared.path);
    QVERIFY(window.chooseTeam(1));
    const QStringList shown = window.shown();

    const QByteArray shifted = QByteArray(1, ' ') + shared.file.bytes;
    wt::writeFile(shared.path, shifted);
    QVERIFY(window.chooseTeam(0));
    QCOMPARE(window.dialogs.informations,
             QStringList{QStringLiteral("The team file has changed since it was scanned!")});
    QCOMPARE(window.dialogs.errors, QStringList());
    QCOMPARE(window.shown(), shown);

    window.dialogs.informations.clear();
    window.save();
    QCOMPARE(window.dialogs.informations,
             QStringList{QStringLiteral(
                 "The team has not been loaded completely; choose it again before saving!")});
    QCOMPARE(wt::readFile(shared.path), shifted);
}
