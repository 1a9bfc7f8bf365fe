/*
 * Drives a wt::Window against team files built with wt::buildTeamFile in temporary directories.
 * The tests cover listing teams after a browse, loading one team's names, counters and rank into
 * the boxes, and saving only the bytes of the field that changed. They also cover the safety copy
 * taken before the first write of each window, replacing the list on a second browse, and the
 * 250-entry team table. Each test writes the file, steps the window through browse, chooseTeam,
 * type and save, then checks shown(), the dialog messages and the file bytes. Expected bytes come
 * from the positions the build reports.
 */
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "window_fixture.h"
#include "window_test.h"

namespace {

// Picks a rank from the rank list with the arrow keys.
bool chooseRank(QComboBox* list, int index) {
    // Focus first so that the key clicks reach this list and not whatever widget had focus.
    list->setFocus();
    // The guard stops after count()+1 presses. An index the list can never reach (out of range, or
    // keys that do not move it) therefore ends the loop, and the function returns false instead of
    // hanging.
    for (int guard = 0; list->currentIndex() != index && guard <= list->count(); ++guard) {
        QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    return list->currentIndex() == index;
}

// The (data, size) constructor keeps embedded zero bytes; built from a plain C string, "Abcd\0xyz"
// would stop at 4 bytes instead of 8.
QByteArray bytes(const char* data, int size) {
    return QByteArray(data, size);
}

// Returns the field up to but not including its first zero byte, or the whole field if it has
// none. For example, "Abcd\0xyz" gives "Abcd" and fifteen zeros give an empty array.
QByteArray upToZero(const QByteArray& field) {
    const qsizetype zero = field.indexOf('\0');
    return zero < 0 ? field : field.left(zero);
}

}  // namespace

// After a browse, the list holds one entry per marker except the last. The team table holds every
// marker's position and name. Browsing itself neither loads a team nor writes anything.
void WindowTest::browseListsTeams() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<wt::TeamFields> teams;
    for (int n = 1; n <= 6; ++n) teams << wt::sampleTeam(n);
    teams[0].names[0] = "Alpha";
    // A name of only zero bytes lists as an empty entry.
    teams[1].names[0] = QByteArray(15, '\0');
    // Bytes after the first zero are not part of the listed name.
    teams[2].names[0] = bytes("Abcd\0xyz", 8);
    // Listed names are decoded as windows-1252, so these bytes list as é, t and the euro sign.
    teams[3].names[0] = "\xE9t\x80";
    // A name using all 15 bytes with no zero terminator still lists in full.
    teams[4].names[0] = "ABCDEFGHIJKLMNO";
    teams[5].names[0] = "Omega";  // the last marker's team is never listed
    const wt::TeamFile file = wt::buildTeamFile(teams);
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    TForm1& f = window.form;
    window.type(f.editTeam, QStringLiteral("typed before"));
    window.type(f.editMPlay, QStringLiteral("12"));
    QVERIFY(chooseRank(f.cmbDMRank, 2));
    const QStringList before = window.shown();

    window.browse(path);
    QCOMPARE(window.dialogs.chooseCalls, 1);
    QCOMPARE(window.dialogs.errors, QStringList());
    QCOMPARE(window.dialogs.informations, QStringList());
    QCOMPARE(f.editFile->text(), path);
    // Five entries for six markers, because the sixth team is never listed.
    QCOMPARE(window.teamList(),
             QStringList({QStringLiteral("Alpha"), QString(), QStringLiteral("Abcd"),
                          QStringLiteral("\u00E9t\u20AC"), QStringLiteral("ABCDEFGHIJKLMNO")}));
    QCOMPARE(teamCount(f), 6);
    for (int team = 1; team <= 6; ++team) {
        QCOMPARE(teamPosition(f, team), file.positions[team - 1]);
    }
    // Both sides are cut at their first zero, so the check holds whatever bytes follow the
    // terminator.
    for (int team = 1; team <= 5; ++team) {
        const QByteArray stored = teamName(f, team);
        const QByteArray expected = teams[team - 1].names[0];
        QCOMPARE(upToZero(stored), upToZero(expected));
    }
    // Filling the list loads nothing and writes nothing.
    QCOMPARE(window.shown(), before);
    QCOMPARE(window.bytesWritten(), 0);
    QCOMPARE(wt::readFile(path), file.bytes);
    // Until the user picks one, no team is chosen.
    QCOMPARE(f.cmbTeam->currentIndex(), -1);
}

// After a browse, no team is selected (index -1). A single Down key moves the list to index 0,
// which must load team 1 by itself with no dialog.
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

// The expected column holds the nine names, then the six counters as decimal text, then the rank
// list index (-1 for none).
void WindowTest::loadShowsTeam_data() {
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArray>("counters");
    QTest::addColumn<int>("rankByte");
    QTest::addColumn<QStringList>("expected");  // nine names, six counters, rank index

    const QByteArrayList plainNames = {"Red Rovers", "Alan", "Bea", "Cid", "Dot",
                                       "Eve",        "Fay",  "Gus", "Hal"};
    // Counters are three little-endian bytes each. The values around 255/256 and 65535/65536 check
    // the carry into the second and third byte.
    QTest::newRow("plain") << plainNames << wt::counterBytes({0, 1, 255, 256, 65535, 65536}) << 0
                           << QStringList{"Red Rovers", "Alan",  "Bea",   "Cid", "Dot", "Eve",
                                          "Fay",        "Gus",   "Hal",   "0",   "1",   "255",
                                          "256",        "65535", "65536", "0"};

    // Traced: 40 42 0f is 0x0F4240 = 1000000, ffffff is 16777215, 000001 is 65536, and 809698 is
    // 0x989680 = 10000000. Rank byte 7 shows index 3, because the index is the byte divided by
    // two, rounded down.
    QTest::newRow("names end at the first zero byte")
        << QByteArrayList{bytes("Abcd\0xyz", 8),
                          QByteArray(15, '\0'),
                          bytes("\0abc", 4),
                          bytes("Q\0ZZZZZZZZZZZZZ", 15),
                          "Eve",
                          "Fay",
                          "Gus",
                          "Hal",
                          "ABCDEFGHIJKLMNO"}
        << QByteArray::fromHex(
               "40420f"
               "ffffff"
               "000000"
               "010000"
               "000001"
               "809698")
        << 7 << QStringList{"Abcd",    "",         "",
                            "Q",       "Eve",      "Fay",
                            "Gus",     "Hal",      "ABCDEFGHIJKLMNO",
                            "1000000", "16777215", "0",
                            "1",       "65536",    "10000000",
                            "3"};

    // Names decode as windows-1252: 0x80 is the euro sign, 0x9F is Ÿ, 0x85 is the ellipsis, and
    // 0x81, which has no character there, shows as U+0081. Rank byte 39 gives index 19, the last
    // rank.
    QTest::newRow("windows-1252 bytes")
        << QByteArrayList{"\xE9",     "\x80",     "\x9F",    "\x81", "\xFF", "Caf\xE9 \x80\x85",
                          "\xA0\xA9", "\x8A\x9A", "\x96\x97"}
        << wt::counterBytes({14999999, 15000000, 7, 8, 9, 10}) << 39
        << QStringList{"\u00E9",
                       "\u20AC",
                       "\u0178",
                       "\u0081",
                       "\u00FF",
                       "Caf\u00E9 \u20AC\u2026",
                       "\u00A0\u00A9",
                       "\u0160\u0161",
                       "\u2013\u2014",
                       "14999999",
                       "15000000",
                       "7",
                       "8",
                       "9",
                       "10",
                       "19"};

    // The sample team's shown values with -1 as the rank entry, since bytes 40 and up select no
    // rank.
    const QStringList sampleTwo = wt::sampleShown(2, -1);
    const wt::TeamFields two = wt::sampleTeam(2);
    // Rank bytes that name no rank leave the rank list without a selection.
    QTest::newRow("rank byte 40") << two.names << two.counters << 40 << sampleTwo;
    QTest::newRow("rank byte 41") << two.names << two.counters << 41 << sampleTwo;
    QTest::newRow("rank byte 255") << two.names << two.counters << 255 << sampleTwo;
}

// Loads a team placed between two others into boxes that already show team 1. Every box must be
// replaced, and the load must not write to the file.
void WindowTest::loadShowsTeam() {
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArray, counters);
    QFETCH(int, rankByte);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const wt::TeamFields chosen{names, counters, rankByte};
    const wt::TeamFile file = wt::buildTeamFile({wt::sampleTeam(1, 10), chosen, wt::sampleTeam(3)});
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    window.browse(path);
    // Team 1 first, so anything the second load fails to replace would still show it.
    QVERIFY(window.chooseTeam(0));
    QCOMPARE(window.shown(), wt::sampleShown(1, 5));
    QVERIFY(window.chooseTeam(1));
    QCOMPARE(window.shown(), expected);
    // When a rank is expected, the list's text must match rankName for that index plus one, since
    // rankName counts ranks from 1.
    if (const int rank = expected.last().toInt(); rank >= 0) {
        QCOMPARE(window.form.cmbDMRank->currentText(), rankName(window.form, rank + 1));
    }
    QVERIFY(window.dialogs.nothingShown());
    QCOMPARE(window.bytesWritten(), 0);
    QCOMPARE(wt::readFile(path), file.bytes);
}

// Offset is counted from the team's position. Stored is the exact byte run expected there after
// the save, and nothing outside it may change.
void WindowTest::saveWritesOnlyTheChangedField_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");  // for the rank list: the position picked
    QTest::addColumn<int>("offset");     // from the team position
    QTest::addColumn<QByteArray>("stored");

    const auto zeros = [](int n) { return QByteArray(n, '\0'); };
    using teamfile::Counter;
    const auto at = [](Counter c) { return int(rmtest::counterAt(c)); };
    // The old name "Second Team XY" is longer, so the 15-byte field must be padded with zeros
    // after "Zed" rather than keep the old tail.
    QTest::newRow("team name, shorter") << "editTeam"
                                        << "Zed" << int(rmtest::kNameAt[0]) << "Zed" + zeros(12);
    QTest::newRow("worm 1, all 15 bytes")
        << "editPlayer1"
        << "ABCDEFGHIJKLMNO" << int(rmtest::kNameAt[1]) << QByteArray("ABCDEFGHIJKLMNO");
    QTest::newRow("worm 4, emptied") << "editPlayer4"
                                     << "" << int(rmtest::kNameAt[4]) << zeros(15);
    // Encoded as windows-1252: € to 0x80, Ÿ to 0x9F and é to 0xE9. That gives 7 bytes, plus 8
    // zeros to fill 15.
    QTest::newRow("worm 8, windows-1252")
        << "editPlayer8" << QStringLiteral("\u20ACuro \u0178\u00E9") << int(rmtest::kNameAt[8])
        << QByteArray("\x80uro \x9F\xE9") + zeros(8);
    QTest::newRow("games played") << "editMPlay"
                                  << "1000000" << at(Counter::MatchPlayed)
                                  << QByteArray::fromHex("40420f");
    // 14999999 is 0xE4E1BF, stored little-endian as bf e1 e4.
    QTest::newRow("match kills, largest accepted")
        << "editMKill"
        << "14999999" << at(Counter::MatchKilled) << QByteArray::fromHex("bfe1e4");
    QTest::newRow("deathmatch won, zero") << "editDMWon"
                                          << "0" << at(Counter::DMWon) << zeros(3);
    // A leading plus sign is accepted: 255 is stored as ff 00 00.
    QTest::newRow("deathmatch lost, with sign")
        << "editDMLost"
        << "+255" << at(Counter::DMLost) << QByteArray::fromHex("ff0000");
    QTest::newRow("deathmatch kills")
        << "editDMKill"
        << "65536" << at(Counter::DMKilled) << QByteArray::fromHex("000001");
    // Leading spaces are accepted: 70000 is 0x011170, stored as 70 11 01.
    QTest::newRow("deathmatch deaths, leading spaces")
        << "editDMDie"
        << "  70000" << at(Counter::DMDied) << QByteArray::fromHex("701101");
    // The rank is stored as twice its list index: index 19 becomes 0x26 = 38, and index 0 becomes
    // 0.
    QTest::newRow("rank, last") << "cmbDMRank"
                                << "19" << int(rmtest::kRankAt) << QByteArray::fromHex("26");
    QTest::newRow("rank, first") << "cmbDMRank"
                                 << "0" << int(rmtest::kRankAt) << zeros(1);
}

// Edits one box of the middle team, saves, and requires that only that field's bytes differ from
// the original file. The safety copy must hold the file exactly as it was before the write.
void WindowTest::saveWritesOnlyTheChangedField() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    wt::TeamFields second = wt::sampleTeam(2, 12);
    second.names[0] = "Second Team XY";
    const wt::TeamFile file =
        wt::buildTeamFile({wt::sampleTeam(1, 4), second, wt::sampleTeam(3, 30)});
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    QCOMPARE(window.form.editTeam->text(), QStringLiteral("Second Team XY"));

    // wt::control finds the widget by its name as given in the data row. The rank list is driven
    // with arrow keys and line edits are typed into.
    QWidget* target = wt::control(window.form, box);
    QVERIFY(target);
    if (auto* list = qobject_cast<QComboBox*>(target)) {
        QVERIFY(chooseRank(list, typed.toInt()));
    } else {
        auto* edit = qobject_cast<QLineEdit*>(target);
        QVERIFY(edit);
        window.type(edit, typed);
        QCOMPARE(edit->text(), typed);
    }
    window.save();

    QCOMPARE(window.dialogs.errors, QStringList());
    QCOMPARE(window.dialogs.informations, QStringList{QStringLiteral("Team saved!")});
    QByteArray expected = file.bytes;
    // Expected is the original file with the stored bytes overlaid at the team position plus the
    // offset.
    expected.replace(file.positions[1] + offset, stored.size(), stored);
    const QByteArray actual = wt::readFile(path);
    QVERIFY2(actual == expected, qPrintable(wt::hexDiff(actual, expected)));
    // The file as it was before the write, kept beside it.
    QCOMPARE(wt::readFile(wt::safetyCopyOf(path)), file.bytes);
}

// Each row holds values that a load-then-save round trip through the boxes could change. These are
// odd or rankless rank bytes, bytes after a name's zero, windows-1252 bytes with no character,
// control bytes, and the largest and smallest counters. Saving with no edit must leave every one
// as it is.
void WindowTest::saveWithoutEditsKeepsFile_data() {
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArray>("counters");
    QTest::addColumn<int>("rankByte");

    const wt::TeamFields two = wt::sampleTeam(2);
    // An odd byte reads as the rank below it; it stays as it is.
    QTest::newRow("rank byte 7") << two.names << two.counters << 7;
    QTest::newRow("rank byte 41, no rank") << two.names << two.counters << 41;
    QTest::newRow("rank byte 255, no rank") << two.names << two.counters << 255;
    QTest::newRow("name bytes after a zero")
        << QByteArrayList{bytes("Abcd\0xyz", 8),
                          bytes("\0\x01\x02\x03", 4),
                          bytes("Q\0ZZZZZZZZZZZZZ", 15),
                          "Eve",
                          "Fay",
                          "Gus",
                          "Hal",
                          bytes("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x7F", 15),
                          "Ivy"}
        << two.counters << 7;
    QTest::newRow("windows-1252 bytes") << QByteArrayList{"\x80\x81\x8D\x8F\x90\x9D",
                                                          "\x9F\xFF\xA0",
                                                          "Caf\xE9",
                                                          "\x85\x96",
                                                          "\xAD\xC0",
                                                          "Eve",
                                                          "Fay",
                                                          "Gus",
                                                          "Hal"}
                                        << two.counters << 24;
    QTest::newRow("control bytes") << QByteArrayList{"\x01\x09\x0A\x0D\x1B",
                                                     "a\tb",
                                                     "\x7F\x1F",
                                                     "Cid",
                                                     "Dot",
                                                     "Eve",
                                                     "Fay",
                                                     "Gus",
                                                     "Hal"}
                                   << two.counters << 2;
    QTest::newRow("largest and smallest counters")
        << two.names << wt::counterBytes({14999999, 0, 14999999, 0, 1, 14999998}) << 38;
}

// A save with nothing edited still reports "Team saved!", yet it must write zero bytes and leave
// no safety copy.
void WindowTest::saveWithoutEditsKeepsFile() {
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArray, counters);
    QFETCH(int, rankByte);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const wt::TeamFile file = wt::buildTeamFile(
        {wt::sampleTeam(1), wt::TeamFields{names, counters, rankByte}, wt::sampleTeam(3)});
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(1));
    window.save();

    QCOMPARE(window.dialogs.errors, QStringList());
    QCOMPARE(window.dialogs.informations, QStringList{QStringLiteral("Team saved!")});
    QCOMPARE(window.bytesWritten(), 0);
    const QByteArray actual = wt::readFile(path);
    QVERIFY2(actual == file.bytes, qPrintable(wt::hexDiff(actual, file.bytes)));
    QVERIFY2(!QFile::exists(wt::safetyCopyOf(path)), "nothing written, so nothing to copy");
}

// Within one window, only the first save takes a safety copy, so the copy keeps the file as the
// run found it. A new window takes a second copy before its own first write, and the first copy
// stays as it was.
void WindowTest::safetyCopyTakenOncePerRun() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const wt::TeamFile file =
        wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2), wt::sampleTeam(3)});
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    {
        wt::Window window;
        window.browse(path);
        QVERIFY(window.chooseTeam(0));
        window.type(window.form.editTeam, QStringLiteral("First"));
        window.save();
        window.type(window.form.editTeam, QStringLiteral("Second"));
        window.save();
        QCOMPARE(window.dialogs.errors, QStringList());
        QCOMPARE(window.dialogs.informations,
                 QStringList({QStringLiteral("Team saved!"), QStringLiteral("Team saved!")}));
        // The copy still holds the file as the run found it; the run's own second save
        // made no copy of the first save's result.
        QCOMPARE(wt::readFile(wt::safetyCopyOf(path)), file.bytes);
        QVERIFY(!QFile::exists(wt::safetyCopyOf(path, 2)));
    }
    QByteArray afterFirstRun = file.bytes;
    // After the first run, only the first team's name differs from the original, holding the last
    // name saved.
    wt::putName(afterFirstRun, file.positions[0], 0, "Second");
    QCOMPARE(wt::readFile(path), afterFirstRun);

    // The next run copies the file anew before its own first write, keeping the first.
    wt::Window window;
    window.browse(path);
    QVERIFY(window.chooseTeam(0));
    window.type(window.form.editMPlay, QStringLiteral("5"));
    window.save();
    QCOMPARE(window.dialogs.errors, QStringList());
    QCOMPARE(wt::readFile(wt::safetyCopyOf(path, 2)), afterFirstRun);
    QCOMPARE(wt::readFile(wt::safetyCopyOf(path, 1)), file.bytes);
}

// A second browse must drop the first file's list and table. Prepending 101 bytes to the second
// file moves its markers away from any position the first file used, so a stale position would
// show up.
void WindowTest::secondBrowseReplacesList() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<wt::TeamFields> first;
    for (int n = 1; n <= 4; ++n) first << wt::sampleTeam(n);
    QList<wt::TeamFields> second;
    for (int n = 7; n <= 9; ++n) second << wt::sampleTeam(n);
    second[0].names[0] = "Before it";  // the positions differ from the first file's too
    const wt::TeamFile firstFile = wt::buildTeamFile(first);
    wt::TeamFile secondFile = wt::buildTeamFile(second);
    secondFile.bytes.prepend(QByteArray(101, 'x'));
    // Shift the recorded positions by the same 101 bytes so they match the second file as written.
    for (qint64& position : secondFile.positions) position += 101;
    const QString firstPath = dir.filePath(QStringLiteral("first.WWP"));
    const QString secondPath = dir.filePath(QStringLiteral("second.WWP"));
    wt::writeFile(firstPath, firstFile.bytes);
    wt::writeFile(secondPath, secondFile.bytes);

    wt::Window window;
    window.browse(firstPath);
    // Four markers in the first file give three listed teams.
    QCOMPARE(window.teamList(), QStringList({"Team 1", "Team 2", "Team 3"}));
    window.browse(secondPath);
    QCOMPARE(window.form.editFile->text(), secondPath);
    // The second file's three markers give two listed teams; its third team, built from sample 9,
    // is not listed.
    QCOMPARE(window.teamList(), QStringList({"Before it", "Team 8"}));
    QCOMPARE(teamCount(window.form), 3);
    for (int team = 1; team <= 3; ++team) {
        QCOMPARE(teamPosition(window.form, team), secondFile.positions[team - 1]);
    }
    // The second file's team loads from the second file's position.
    QVERIFY(window.chooseTeam(1));
    // Team 8's values must appear, read from the second file at its shifted position.
    QCOMPARE(window.shown(), wt::sampleShown(8, 0));
    QVERIFY(window.dialogs.nothingShown());
}

// Of the 260 teams written, the table keeps only the first 250 positions. The list shows 249 of
// them, since the last kept marker's team is not listed. Names T1 to T260 let the first and last
// entries be identified.
void WindowTest::tableHoldsAtMost250Teams() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<wt::TeamFields> teams;
    for (int n = 1; n <= 260; ++n) {
        wt::TeamFields team = wt::sampleTeam(n);
        team.names[0] = "T" + QByteArray::number(n);
        teams << team;
    }
    const wt::TeamFile file = wt::buildTeamFile(teams);
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    wt::writeFile(path, file.bytes);

    wt::Window window;
    window.browse(path);
    QVERIFY(window.dialogs.nothingShown());
    QCOMPARE(teamCount(window.form), 250);
    // The 250th table entry must be the 250th team's position, positions[249].
    QCOMPARE(teamPosition(window.form, 250), file.positions[249]);
    const QStringList listed = window.teamList();
    QCOMPARE(listed.size(), 249);
    QCOMPARE(listed.first(), QStringLiteral("T1"));
    QCOMPARE(listed.last(), QStringLiteral("T249"));
}
