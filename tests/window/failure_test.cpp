/*
 * Exercises the Qt window's failure paths. It covers saves the window refuses, a team file changed
 * on disk between scan and save, a write that stops part way, browses that fail or are cancelled,
 * loads cut short by the end of the file, a deleted file, Backspace on the team list, and Enter
 * and Esc. Most tests build the same three-team file with ThreeTeamFile, scan it with browse,
 * choose a team and type into the boxes. They then act and compare the dialogs shown, the bytes
 * written and the file on disk with what was there before. ScanView and scanView take a snapshot
 * of what the window holds from its last scan, so a failed or cancelled browse can be checked
 * against it with one comparison. Each test method with a _data twin is run once per row that twin
 * adds through QTest.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "window_fixture.h"
#include "window_test.h"

namespace {

// Three teams, two of them listed; team 2 has rank byte 10 (position 5).
wt::TeamFile threeTeams() {
    // Built anew on each call, so every test and every row starts from the same bytes.
    return wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2, 10), wt::sampleTeam(3)});
}

// Three teams in WG.WWP, in a folder of their own that goes with the fixture.
struct ThreeTeamFile {
    // Members are set up in declaration order: dir must come before path, which is taken from it,
    // and file and path are both ready before the constructor body writes the file.
    QTemporaryDir dir;
    wt::TeamFile file = threeTeams();
    QString path = dir.filePath(QStringLiteral("WG.WWP"));
    ThreeTeamFile() { wt::writeFile(path, file.bytes); }
};

// What the window shows of the last scan.
struct ScanView {
    // The file box's text at the time of the snapshot.
    QString path;
    QStringList list;
    int current;
    int count;
    // One position per scanned team, numbered from 1.
    QList<qint32> positions;
    // The defaulted comparison checks every field, so one QVERIFY tells whether a failed browse
    // left any of the scan's state behind.
    bool operator==(const ScanView&) const = default;
};

ScanView scanView(const wt::Window& window) {
    // The positions start empty and are filled in below once count is known.
    ScanView view{window.form.editFile->text(),
                  window.teamList(),
                  window.form.cmbTeam->currentIndex(),
                  WindowTest::teamCount(window.form),
                  {}};
    // With a count of 0 the loop does not run and positions stays empty.
    for (int team = 1; team <= view.count; ++team) {
        view.positions << WindowTest::teamPosition(window.form, team);
    }
    return view;
}

}  // namespace

// The rows fix which fault is reported when several are present. A missing team comes first, then
// the boxes in window order, and the first faulty box decides. For example, the row at 653 has
// "20000000" in box 1 and "abc" in box 2, and the answer is the too-large message. Range faults
// come as information; text that is not a number comes as an error.
void WindowTest::saveRefusals_data() {
    QTest::addColumn<bool>("scan");
    QTest::addColumn<bool>("choose");
    // An empty list leaves every counter box as the window had it.
    QTest::addColumn<QStringList>("counters");  // typed in window order; none: left as is
    QTest::addColumn<QString>("information");
    QTest::addColumn<QString>("error");

    const QString tooLarge = QStringLiteral("Numerical values must be less than 15.000.000!");
    const QString negative = QStringLiteral("Numerical values must not be negative!");
    const QString chooseFirst = QStringLiteral("Choose a team first!");
    const QStringList valid = {"1", "2", "3", "4", "5", "6"};

    // With no team chosen there is nothing to save into: said before the boxes are looked at.
    QTest::newRow("right after start-up") << false << false << QStringList() << chooseFirst
                                          << QString();
    QTest::newRow("no team, at start-up") << false << false << valid << chooseFirst << QString();
    QTest::newRow("no team chosen after a scan")
        << true << false << valid << chooseFirst << QString();
    QTest::newRow("not a number") << true << true << QStringList{"abc", "2", "3", "4", "5", "6"}
                                  << QString()
                                  << QStringLiteral("'abc' is not a valid integer value.");
    QTest::newRow("not a number, last box")
        << true << true << QStringList{"1", "2", "3", "4", "5", "1x"} << QString()
        << QStringLiteral("'1x' is not a valid integer value.");
    QTest::newRow("emptied box") << true << true << QStringList{"1", "2", "", "4", "5", "6"}
                                 << QString() << QStringLiteral("'' is not a valid integer value.");
    QTest::newRow("too large before a non-number")
        << true << true << QStringList{"20000000", "abc", "3", "4", "5", "6"} << tooLarge
        << QString();
    // The boundary itself is refused, so a counter must be strictly below 15000000.
    QTest::newRow("15000000") << true << true << QStringList{"1", "2", "3", "4", "5", "15000000"}
                              << tooLarge << QString();
    QTest::newRow("negative") << true << true << QStringList{"1", "2", "-1", "4", "5", "6"}
                              << negative << QString();
    QTest::newRow("negative before too large")
        << true << true << QStringList{"1", "2", "3", "-5", "20000000", "6"} << negative
        << QString();
    QTest::newRow("no team, too large")
        << false << false << QStringList{"1", "2", "3", "4", "99999999", "6"} << chooseFirst
        << QString();
    QTest::newRow("no team chosen after a scan, not a number")
        << true << false << QStringList{"abc", "2", "3", "4", "5", "6"} << chooseFirst << QString();
}

void WindowTest::saveRefusals() {
    QFETCH(bool, scan);
    QFETCH(bool, choose);
    QFETCH(QStringList, counters);
    QFETCH(QString, information);
    QFETCH(QString, error);

    const ThreeTeamFile fixture;
    QVERIFY(fixture.dir.isValid());
    const wt::TeamFile& file = fixture.file;
    const QString& path = fixture.path;

    wt::Window window;
    if (scan) window.browse(path);
    if (choose) QVERIFY(window.chooseTeam(0));
    // The team box is typed into, so any save that got through would change the file's bytes.
    window.type(window.form.editTeam, QStringLiteral("Would be saved"));
    const QList<QLineEdit*> boxes = window.counterBoxes();
    // The row's texts go into the first counters.size() boxes; each row here has at most six.
    for (int i = 0; i < counters.size(); ++i) window.type(boxes[i], counters[i]);
    // Typing alone must raise no dialog, so everything compared after save comes from the save.
    QVERIFY(window.dialogs.nothingShown());
    // Counts restart here, so bytesWritten and opens cover only the save.
    window.file->resetCounts();

    window.save();
    QCOMPARE(window.dialogs.informations,
             information.isEmpty() ? QStringList() : QStringList{information});
    QCOMPARE(window.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(window.bytesWritten(), 0);
    // Without a scan the save must not even open the file; after a scan, opens are not checked.
    if (!scan) QCOMPARE(window.opens(), 0);
    const QByteArray actual = wt::readFile(path);
    QVERIFY2(actual == file.bytes, qPrintable(wt::hexDiff(actual, file.bytes)));
    // A refused save also makes no safety copy.
    QVERIFY(!QFile::exists(wt::safetyCopyOf(path)));
}

namespace {

// Each value is a change made on disk after the scan and before the save.
enum class Sabotage {
    Delete,
    ReadOnly,
    CutInsideRecord,
    CutAfterRecord,
    ShiftByOneByte,
    CopyBlocked  // a stray copy whose number leaves no longer name for the next
};

// "WG.WWP.~" and "~" around these digits make a name of 255 bytes, the longest there is.
constexpr int kStrayDigits = 246;

// "WG.WWP.~" is 8 bytes, the digits 246 and the closing "~" 1, giving 255. The next number, 1
// followed by 246 zeros, would take 256 bytes.
QString strayCopy(const QString& path) {
    return path + ".~" + QString(kStrayDigits, '9') + "~";
}

}  // namespace

void WindowTest::saveFileFailures_data() {
    QTest::addColumn<int>("sabotage");
    QTest::addColumn<QString>("information");
    // The literal "%1" in an error is replaced by the file's path before the comparison.
    QTest::addColumn<QString>("error");  // %1: the file's path

    QTest::newRow("deleted after the scan")
        << int(Sabotage::Delete) << QString() << QStringLiteral("File not found.");
    QTest::newRow("made read-only")
        << int(Sabotage::ReadOnly) << QString() << QStringLiteral("File access denied.");
    QTest::newRow("record one byte short")
        << int(Sabotage::CutInsideRecord)
        << QStringLiteral("Team record runs past the end of the file!") << QString();
    QTest::newRow("rewritten one byte later")
        << int(Sabotage::ShiftByOneByte)
        << QStringLiteral("The team file has changed since it was scanned!") << QString();
    // The expected message names the copy that would follow the stray one: ".~1", 246 zeros, "~".
    QTest::newRow("safety copy cannot be made")
        << int(Sabotage::CopyBlocked) << QString()
        << QStringLiteral("Cannot make the safety copy %1.~1") + QString(kStrayDigits, '0') +
               QStringLiteral("~: no copy number is left, as a longer name does not fit; move "
                              "the old copies elsewhere.");
    // The record fits exactly: the save goes through.
    QTest::newRow("file ends with the record")
        << int(Sabotage::CutAfterRecord) << QStringLiteral("Team saved!") << QString();
}

void WindowTest::saveFileFailures() {
    QFETCH(int, sabotage);
    QFETCH(QString, information);
    QFETCH(QString, error);

    const ThreeTeamFile fixture;
    QVERIFY(fixture.dir.isValid());
    const QTemporaryDir& dir = fixture.dir;
    const wt::TeamFile& file = fixture.file;
    const QString& path = fixture.path;
    // The record of team index 1, the team chosen below; the truncations and the expected name are
    // measured from it.
    const qint64 position = file.positions[1];
    if (error.contains(QLatin1String("%1"))) error = error.arg(path);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    window.type(window.form.editTeam, QStringLiteral("Changed"));

    // onDisk starts as the scanned bytes. Delete, ReadOnly and CopyBlocked act on the file system
    // alone and leave onDisk equal, so the rewrite at the end of the switch is skipped. Rewriting
    // would bring back the deleted file or write to the read-only one.
    QByteArray onDisk = file.bytes;
    switch (static_cast<Sabotage>(sabotage)) {
        case Sabotage::Delete:
            QVERIFY(QFile::remove(path));
            break;
        case Sabotage::ReadOnly:
            QVERIFY(QFile::setPermissions(
                path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
            break;
        case Sabotage::CutInsideRecord:
            // Leaves the chosen record one byte short of its full length.
            onDisk.truncate(position + rmtest::kRecordBytes - 1);
            break;
        case Sabotage::CutAfterRecord:
            // Leaves the chosen record ending exactly at the end of the file.
            onDisk.truncate(position + rmtest::kRecordBytes);
            break;
        case Sabotage::ShiftByOneByte:
            // Moves every byte one place later, so the record no longer sits where the scan found
            // it.
            onDisk.prepend('\x01');
            break;
        case Sabotage::CopyBlocked:
            wt::writeFile(strayCopy(path), {});
            break;
    }
    if (onDisk != file.bytes) wt::writeFile(path, onDisk);
    window.file->resetCounts();

    window.save();
    QCOMPARE(window.dialogs.informations,
             information.isEmpty() ? QStringList() : QStringList{information});
    QCOMPARE(window.dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});

    // Nothing is left behind in the folder but the file and, after a write, its copy.
    const bool saved = error.isEmpty() && information == QLatin1String("Team saved!");
    // The entries come back in QDir's default name order. "WG.WWP" sorts before "WG.WWP.~1~", and
    // ".~1" before ".~9", which gives the order the expected list is built in.
    QStringList leftBehind = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList expectedEntries;
    if (static_cast<Sabotage>(sabotage) != Sabotage::Delete) expectedEntries << "WG.WWP";
    if (saved) expectedEntries << "WG.WWP.~1~";
    if (static_cast<Sabotage>(sabotage) == Sabotage::CopyBlocked) {
        expectedEntries << QFileInfo(strayCopy(path)).fileName();
    }
    QCOMPARE(leftBehind, expectedEntries);

    // With the file gone there is nothing on disk to compare, only that nothing was written.
    if (static_cast<Sabotage>(sabotage) == Sabotage::Delete) {
        QCOMPARE(window.bytesWritten(), 0);
        return;
    }
    QByteArray expected = onDisk;
    if (saved) {
        wt::putName(expected, position, 0, "Changed");
        // The safety copy holds the file as it was just before the write, which here is the
        // shortened onDisk.
        QCOMPARE(wt::readFile(wt::safetyCopyOf(path)), onDisk);
    } else {
        QCOMPARE(window.bytesWritten(), 0);
    }
    // Gives the owner write permission back, undoing the ReadOnly sabotage, before the file is
    // read.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray actual = wt::readFile(path);
    QVERIFY2(actual == expected, qPrintable(wt::hexDiff(actual, expected)));
}

void WindowTest::saveStopsAtWriteFailure_data() {
    // The team name is written first. At 15 bytes the whole name has gone through and the failure
    // hits the counter, so the file gets "Changed" but keeps its old counter.
    QTest::addColumn<int>("failAt");  // bytes that reach the file before the failure
    QTest::addColumn<bool>("nameWritten");

    QTest::newRow("first byte") << 0 << false;
    QTest::newRow("after the name, at the counter") << 15 << true;
}

void WindowTest::saveStopsAtWriteFailure() {
    QFETCH(int, failAt);
    QFETCH(bool, nameWritten);

    const ThreeTeamFile fixture;
    QVERIFY(fixture.dir.isValid());
    const wt::TeamFile& file = fixture.file;
    const QString& path = fixture.path;

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    window.type(window.form.editTeam, QStringLiteral("Changed"));
    // A counter is changed as well as the name, so the write has a second part for the failure to
    // stop.
    window.type(window.form.editMPlay, QStringLiteral("1000000"));
    window.file->resetCounts();
    window.file->failWritesAfter(failAt);

    window.save();
    // The failure is the whole answer: no "Team saved!" after it.
    QCOMPARE(window.dialogs.errors, QStringList{QStringLiteral("Disk full.")});
    QCOMPARE(window.dialogs.informations, QStringList());
    QByteArray expected = file.bytes;
    if (nameWritten) wt::putName(expected, file.positions[1], 0, "Changed");
    const QByteArray actual = wt::readFile(path);
    QVERIFY2(actual == expected, qPrintable(wt::hexDiff(actual, expected)));
    // The safety copy is made before the write starts, so it still holds the scanned bytes.
    QCOMPARE(wt::readFile(wt::safetyCopyOf(path)), file.bytes);
}

void WindowTest::browseFailureKeepsLastScan_data() {
    // "sub" is a folder the test creates, and "WG.WWP/inside.WWP" treats the team file as if it
    // were a folder.
    QTest::addColumn<QString>("name");  // inside the temporary folder
    QTest::addColumn<QString>("error");

    QTest::newRow("missing file") << "nothere.WWP"
                                  << "File not found.";
    QTest::newRow("missing folder") << "nofolder/WG.WWP"
                                    << "Invalid filename.";
    QTest::newRow("through a file") << "WG.WWP/inside.WWP"
                                    << "Invalid filename.";
    QTest::newRow("a folder") << "sub"
                              << "File access denied.";
}

void WindowTest::browseFailureKeepsLastScan() {
    QFETCH(QString, name);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const wt::TeamFile file = threeTeams();
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(0));
    const ScanView before = scanView(window);
    const QStringList shown = window.shown();
    // All three teams are counted, though the list shows only two.
    QCOMPARE(before.count, 3);

    window.browse(dir.filePath(name));
    // Both browses went through the open dialog: the first one and the failing one.
    QCOMPARE(window.dialogs.chooseCalls, 2);
    QCOMPARE(window.dialogs.errors, QStringList{error});
    QCOMPARE(window.dialogs.informations, QStringList());
    // The failed browse leaves the path, list, selection, count and positions exactly as they
    // were.
    QVERIFY(scanView(window) == before);
    QCOMPARE(window.form.editFile->text(), path);
    QCOMPARE(window.shown(), shown);

    // The list still works on the file it came from.
    QVERIFY(window.chooseTeam(1));
    QCOMPARE(window.shown(), wt::sampleShown(2, 5));
    // The choice added no error, so the only error is the browse's.
    QCOMPARE(window.dialogs.errors.size(), 1);
}

void WindowTest::browseCancelledChangesNothing() {
    const ThreeTeamFile fixture;
    QVERIFY(fixture.dir.isValid());
    const QString& path = fixture.path;

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    window.type(window.form.editPlayer2, QStringLiteral("Edited"));
    const ScanView before = scanView(window);
    const QStringList shown = window.shown();
    window.file->resetCounts();

    window.cancelBrowse();
    // The cancelled dialog counts as a choose call, yet nothing is opened and the edit in the
    // player box stays.
    QCOMPARE(window.dialogs.chooseCalls, 2);
    QVERIFY(window.dialogs.nothingShown());
    QCOMPARE(window.opens(), 0);
    QVERIFY(scanView(window) == before);
    QCOMPARE(window.shown(), shown);
}

void WindowTest::loadStopsAtEndOfFile_data() {
    QTest::addColumn<QByteArray>("worm8");
    // The file is cut to team 1's position plus this many bytes.
    QTest::addColumn<int>("cut");  // the file's new size, from team 1's position
    QTest::addColumn<QStringList>("expected");

    // Team 2 was showing; what team 1's load did not reach still shows team 2.
    const QStringList two = wt::sampleShown(2, 5);
    const QStringList one = wt::sampleShown(1, 0);
    // mix takes the first fromOne shown texts from team 1 and the rest from team 2. A non-null
    // worm8Text then replaces entry 8. For example, mix(9, "Worm") takes entries 0 to 8 from team
    // 1 and sets entry 8 to the four bytes read.
    const auto mix = [&](int fromOne, const QString& worm8Text) {
        QStringList texts = one.mid(0, fromOne) + two.mid(fromOne);
        if (!worm8Text.isNull()) texts[8] = worm8Text;
        return texts;
    };
    const int worm8 = int(rmtest::kNameAt[8]);
    const int matchKills = int(rmtest::counterAt(teamfile::Counter::MatchKilled));
    QTest::newRow("four bytes into worm 8")
        << QByteArray("Wormtail") << worm8 + 4 << mix(9, QStringLiteral("Worm"));
    QTest::newRow("zero byte among those read")
        << QByteArray("Wo\0rmtail", 9) << worm8 + 4 << mix(9, QStringLiteral("Wo"));
    // An empty but non-null text, so entry 8 is replaced with nothing read.
    QTest::newRow("at the start of worm 8") << QByteArray("Wormtail") << worm8 << mix(9, "");
    // Counters load in window order: games played before match kills, which lie after it.
    QTest::newRow("inside the match kills")
        << QByteArray("Wormtail") << matchKills + 1 << mix(10, QStringLiteral("Wormtail"));
    // Every entry up to the rank comes from team 1; the rank still shows team 2's.
    QTest::newRow("just before the rank")
        << QByteArray("Wormtail") << int(rmtest::kRankAt) << mix(15, QStringLiteral("Wormtail"));
}

void WindowTest::loadStopsAtEndOfFile() {
    QFETCH(QByteArray, worm8);
    QFETCH(int, cut);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    wt::TeamFields first = wt::sampleTeam(1);
    first.names[8] = worm8;
    const wt::TeamFile file = wt::buildTeamFile({first, wt::sampleTeam(2, 10), wt::sampleTeam(3)});
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    // Team 2 is loaded first, so whatever team 1's load fails to reach keeps team 2's values.
    QCOMPARE(window.shown(), wt::sampleShown(2, 5));
    // The cut is made after the scan, so the load of team 1 runs into the end of the file.
    QVERIFY(QFile::resize(path, file.positions[0] + cut));

    QVERIFY(window.chooseTeam(0));
    QCOMPARE(window.dialogs.errors, QStringList{QStringLiteral("Read beyond end of file.")});
    QCOMPARE(window.dialogs.informations, QStringList());
    QCOMPARE(window.shown(), expected);
    QCOMPARE(window.bytesWritten(), 0);
}

void WindowTest::loadOfDeletedFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, threeTeams().bytes);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(0));
    // The typed counter must survive the failed load, which shows the window was not changed.
    window.type(window.form.editDMKill, QStringLiteral("77"));
    const QStringList shown = window.shown();
    QVERIFY(QFile::remove(path));

    QVERIFY(window.chooseTeam(1));
    QCOMPARE(window.dialogs.errors, QStringList{QStringLiteral("File not found.")});
    QCOMPARE(window.dialogs.informations, QStringList());
    QCOMPARE(window.shown(), shown);
    QCOMPARE(window.form.editFile->text(), path);
    QVERIFY(!QFile::exists(path));
}

void WindowTest::backspaceReloadsTeam() {
    const ThreeTeamFile fixture;
    QVERIFY(fixture.dir.isValid());
    const wt::TeamFile& file = fixture.file;
    const QString& path = fixture.path;

    wt::Window window;
    TForm1& f = window.form;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    window.type(f.editTeam, QStringLiteral("Edited"));
    // An emptied player box, a non-number counter and the cleared rank below are all among what
    // the reload must undo.
    window.type(f.editPlayer8, QString());
    window.type(f.editMPlay, QStringLiteral("999"));
    window.type(f.editDMDie, QStringLiteral("abc"));
    // An index of -1 leaves the rank list with no selection.
    f.cmbDMRank->setCurrentIndex(-1);
    QVERIFY(window.shown() != wt::sampleShown(2, 5));

    f.cmbTeam->setFocus();
    // Backspace on the team list reloads the chosen team from the file, dropping every typed
    // change without asking and without writing.
    QTest::keyClick(f.cmbTeam, Qt::Key_Backspace);
    QCOMPARE(window.shown(), wt::sampleShown(2, 5));
    QCOMPARE(f.cmbTeam->currentIndex(), 1);
    // The list still shows the two listed teams of the three.
    QCOMPARE(window.teamList(), QStringList({"Team 1", "Team 2"}));
    QVERIFY(window.dialogs.nothingShown());
    QCOMPARE(window.bytesWritten(), 0);
    QCOMPARE(wt::readFile(path), file.bytes);
}

void WindowTest::backspaceWithoutTeamDoesNothing_data() {
    QTest::addColumn<bool>("scan");
    QTest::newRow("at start-up") << false;
    QTest::newRow("after a scan, before a choice") << true;
}

void WindowTest::backspaceWithoutTeamDoesNothing() {
    QFETCH(bool, scan);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, threeTeams().bytes);

    wt::Window window;
    if (scan) window.browse(path);
    window.type(window.form.editTeam, QStringLiteral("Typed"));
    window.type(window.form.editMKill, QStringLiteral("5"));
    const QStringList shown = window.shown();
    window.file->resetCounts();

    window.form.cmbTeam->setFocus();
    // With no team chosen, Backspace opens nothing and the typed text stays.
    QTest::keyClick(window.form.cmbTeam, Qt::Key_Backspace);
    QVERIFY(window.dialogs.nothingShown());
    QCOMPARE(window.opens(), 0);
    QCOMPARE(window.shown(), shown);
}

// Enter presses a button that has the focus, as buttons do on both platforms; neither is
// a default button, so Enter anywhere else starts nothing, and Esc nothing at all.
void WindowTest::enterPressesOnlyTheFocusedButton_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");  // "Button1", "Button2" or nothing

    const std::pair<QString, Qt::Key> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Esc", Qt::Key_Escape}};
    // Five targets by three keys make 15 rows. presses holds only for a button with Return or
    // Enter; for example, "Esc on Button1" expects nothing pressed.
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
    // The window is made active first, so the key goes through normal focus handling.
    QApplication::setActiveWindow(&window.form);
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    QWidget* widget = wt::control(window.form, target);
    QVERIFY(widget);
    // For the "window" row no control is focused and the key goes to the form itself.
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
