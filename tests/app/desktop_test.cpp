/*
 * Checks the window's desktop side: the names, descriptions and values a screen reader gets,
 * opening a file dropped onto the window, paths whose bytes are no UTF-8 text coming in by command
 * line, Browse or drop, refusing other drags, and the companion's `set` writing the same bytes as
 * the window's Save. Each test builds a wt::Window, whose dialogs are answered and recorded rather
 * than shown, writes team files into a temporary folder, drives the form and then compares what
 * was recorded and the bytes read back from disk. Drags are sent as events straight to a widget,
 * so their handlers have run before the helper returns.
 */
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sstream>

#include "cli/cli.h"
#include "command_line.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "window_fixture.h"
#include "window_test.h"

namespace {

// Sends a drag of `mime` onto `target` and, when it is accepted, the drop.
bool dragAndDrop(QWidget* target, const QMimeData& mime) {
    // The middle of the target; the enter event takes a whole point, the drop a fractional one.
    const QPointF at = QPointF(target->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter means the widget would not take this drop, so no drop is sent and false
    // tells the caller the drag was refused.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The path stays bytes all the way to the file system and never passes through QString, so a path
// outside UTF-8 is read from where it really is.
QByteArray readBytes(const QByteArray& path) {
    const rmtest::Bytes bytes = rmtest::readFile(path.toStdString());
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// An empty string when the widget has no accessible interface, so the test fails on the comparison
// instead of crashing.
QString accessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(kind) : QString();
}

}  // namespace

// Each row gives a control's object name, the name a screen reader should read and its
// description; an empty description is left unchecked.
void WindowTest::accessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("file") << "editFile"
                          << "WWP File"
                          << "";
    QTest::newRow("team list") << "cmbTeam"
                               << "Team"
                               << "";
    // The description of a box inside a group is the group box's title.
    QTest::newRow("team name") << "editTeam"
                               << "Name"
                               << "Team Details";
    QTest::newRow("worm 1") << "editPlayer1"
                            << "Worm 1"
                            << "Team Details";
    QTest::newRow("worm 3") << "editPlayer3"
                            << "Worm 3"
                            << "Team Details";
    QTest::newRow("worm 8") << "editPlayer8"
                            << "Worm 8"
                            << "Team Details";
    QTest::newRow("games played") << "editMPlay"
                                  << "Games Played"
                                  << "Match Statistics";
    QTest::newRow("match kills") << "editMKill"
                                 << "Worms Killed"
                                 << "Match Statistics";
    QTest::newRow("games won") << "editDMWon"
                               << "Games Won"
                               << "Deathmatch Statistics";
    QTest::newRow("games lost") << "editDMLost"
                                << "Games Lost"
                                << "Deathmatch Statistics";
    QTest::newRow("deathmatch kills") << "editDMKill"
                                      << "Worms Killed"
                                      << "Deathmatch Statistics";
    QTest::newRow("worms lost") << "editDMDie"
                                << "Worms Lost"
                                << "Deathmatch Statistics";
    QTest::newRow("rank") << "cmbDMRank"
                          << "Rank"
                          << "Deathmatch Statistics";
    QTest::newRow("browse") << "Button1"
                            << "Browse..."
                            << "";
    QTest::newRow("save") << "Button2"
                          << "Save Team"
                          << "";
}

void WindowTest::accessibleNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    wt::Window w;
    QWidget* widget = wt::control(w.form, control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
    // Only a given description is compared; the empty ones are not required to be empty.
    if (!description.isEmpty())
        QCOMPARE(accessibleText(widget, QAccessible::Description), description);
}

// The form is a window to a screen reader, not a filler, and a list's open list is read by
// the list's name.
void WindowTest::formIsAWindowAndOpenListsAreNamed() {
    wt::Window w;
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(&w.form);
    QVERIFY(form);
    QCOMPARE(form->role(), QAccessible::Window);
    QCOMPARE(form->text(QAccessible::Name), w.form.windowTitle());
    // The list's drop-down view is a widget of its own and must carry the same name as the list.
    for (QComboBox* list : {w.form.cmbTeam, w.form.cmbDMRank}) {
        QCOMPARE(accessibleText(list->view(), QAccessible::Name),
                 accessibleText(list, QAccessible::Name));
    }
}

// A list keeps the name of its label whatever it shows; what it shows is its value.
void WindowTest::listsKeepTheirNamesWhenAnEntryIsShown() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("WG.WWP"));
    rmtest::TeamFile file;
    // Three teams, each five bytes of spaces, a marker and a record of zeros.
    for (int t = 0; t < 3; ++t) {
        file.add(rmtest::Bytes(5, 0x20)).addMarker().add(rmtest::Bytes(rmtest::kRecordBytes, 0));
    }
    file.setName(0, 0, "Blue Lagoon");
    file.setRank(0, 6);
    wt::writeFile(path, QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                                   static_cast<qsizetype>(file.bytes.size())));
    wt::Window w;
    w.browse(path);
    QVERIFY(w.chooseTeam(0));
    QCOMPARE(accessibleText(w.form.cmbTeam, QAccessible::Name), QStringLiteral("Team"));
    QCOMPARE(accessibleText(w.form.cmbTeam, QAccessible::Value), QStringLiteral("Blue Lagoon"));
    QCOMPARE(accessibleText(w.form.cmbDMRank, QAccessible::Name), QStringLiteral("Rank"));
    // The rank name is built from its view's data and size, since a view need not end in a null.
    QCOMPARE(accessibleText(w.form.cmbDMRank, QAccessible::Value),
             QString::fromLatin1(teamfile::kRankNames[3].data(),
                                 static_cast<qsizetype>(teamfile::kRankNames[3].size())));
}

// The file must open whichever part of the window takes the drop, including boxes that would
// otherwise take text.
void WindowTest::droppedFileIsBrowsed_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("on the window") << "form";
    QTest::newRow("on a name box") << "editTeam";
    QTest::newRow("on a counter box") << "editMPlay";
    QTest::newRow("on the team list") << "cmbTeam";
}

void WindowTest::droppedFileIsBrowsed() {
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("dropped.WWP");
    wt::writeFile(
        path, wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2), wt::sampleTeam(3)}).bytes);

    wt::Window w;
    QWidget* widget = target == "form" ? &w.form : wt::control(w.form, target);
    QVERIFY(widget);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    mime.setText(path);  // file managers send the path as text too; no box may take it
    QVERIFY(dragAndDrop(widget, mime));

    // The loaded path appears as the path box's description; no team is chosen yet (index -1), the
    // boxes stay empty, and no file dialog was opened for it.
    QCOMPARE(w.form.editFile->accessibleDescription(), path);
    QCOMPARE(w.teamList(), QStringList({"Team 1", "Team 2"}));
    QCOMPARE(w.form.cmbTeam->currentIndex(), -1);
    QCOMPARE(w.form.editTeam->text(), QString());
    QCOMPARE(w.form.editMPlay->text(), QString());
    QCOMPARE(w.dialogs.chooseCalls, 0);
    QVERIFY(w.dialogs.nothingShown());

    // The next Browse starts from the dropped file, as after choosing it in the dialog.
    w.browse(path);
    QCOMPARE(w.form.openMain.fileName, QFile::encodeName(path));
}

// A path the file system holds that is no UTF-8 text (a folder named with the byte 0xE9
// alone, as a Latin-1 system names "équipe") opens, loads and saves by every way a path
// comes in, the box showing what it can of it.
void WindowTest::pathOutsideUtf8IsKept_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("command line") << "command line";
    QTest::newRow("Browse") << "Browse";
    QTest::newRow("drop") << "drop";
}

void WindowTest::pathOutsideUtf8IsKept() {
    QFETCH(QString, way);
    const rmtest::TempDir dir;
    const std::string folder = dir.file("\xE9quipe");
    QVERIFY(rmtest::makeFolder(folder));
    // The path is held as bytes from here on; turning it into a QString would lose the byte 0xE9.
    const QByteArray path = QByteArray::fromStdString(folder + "/WG.WWP");
    const wt::TeamFile file =
        wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2, 10), wt::sampleTeam(3)});
    rmtest::writeFile(path.toStdString(), rmtest::bytesOf(file.bytes.toStdString()));

    wt::Window w;
    if (way == "command line") {
        // The arguments are read as a real start would read them, and the request's file goes to
        // the form as on start-up.
        const StartRequest request = readCommandLine({"-platform", "offscreen", path});
        w.form.openFile(request.file);
    } else if (way == "Browse") {
        w.browse(path);
    } else {
        // As a file manager sends it: the file's bytes percent-encoded in its URL.
        QMimeData mime;
        // Slashes stay as they are while every other byte outside the allowed set, 0xE9 among
        // them, becomes a %XX escape; the line ends with CR LF as a URI list needs.
        mime.setData("text/uri-list", "file://" + path.toPercentEncoding("/") + "\r\n");
        QVERIFY(dragAndDrop(&w.form, mime));
    }
    QVERIFY2(w.dialogs.nothingShown(), qPrintable(w.dialogs.shown.join('\n')));
    // The box can only show the path as decoded text, while loading and saving still use the
    // bytes.
    QCOMPARE(w.form.editFile->accessibleDescription(), QFile::decodeName(path));
    QCOMPARE(w.teamList(), QStringList({"Team 1", "Team 2"}));

    QVERIFY(w.chooseTeam(1));
    QCOMPARE(w.shown(), wt::sampleShown(2, 5));
    w.type(w.form.editTeam, "Renamed");
    w.save();
    QCOMPARE(w.dialogs.shown, QStringList({"information: Team saved!"}));
    QByteArray expected = file.bytes;
    // Only team 2's name changes in the expected bytes; everything else must match the file as
    // written.
    wt::putName(expected, file.positions[1], 0, "Renamed");
    const QByteArray saved = readBytes(path);
    QVERIFY2(saved == expected, qPrintable(wt::hexDiff(saved, expected)));
    // The first safety copy sits beside the file in the same non-UTF-8 folder and holds the file
    // as it was before the save.
    QCOMPARE(readBytes(QByteArray::fromStdString(rmtest::copyOf(path.toStdString(), "1"))),
             file.bytes);
    // The next Browse starts from the file itself.
    w.cancelBrowse();
    // After a save the next Browse is offered the file's own bytes as its starting name.
    QCOMPARE(w.dialogs.initialNames.constLast(), path);
}

// Two files at once and a URL that is no local file are both refused at the drag's enter, and
// nothing is loaded or shown.
void WindowTest::otherDragsAreRefused() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    wt::Window w;
    QMimeData two;
    two.setUrls(
        {QUrl::fromLocalFile(dir.filePath("a.WWP")), QUrl::fromLocalFile(dir.filePath("b.WWP"))});
    QVERIFY(!dragAndDrop(&w.form, two));
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/WG.WWP")});
    QVERIFY(!dragAndDrop(&w.form, remote));
    QCOMPARE(w.form.editFile->accessibleDescription(), QString());
    QVERIFY(w.dialogs.nothingShown());
}

// The companion's `set` and the window's Save, given the same edits, leave the same bytes
// and the same safety copy.
void WindowTest::companionSetMatchesWindowSave() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original =
        wt::buildTeamFile({wt::sampleTeam(1, 7), wt::sampleTeam(2, 41), wt::sampleTeam(3)}).bytes;
    const QString byWindow = dir.filePath("window.WWP");
    const QString byCompanion = dir.filePath("companion.WWP");
    wt::writeFile(byWindow, original);
    wt::writeFile(byCompanion, original);

    wt::Window w;
    w.browse(byWindow);
    QVERIFY(w.chooseTeam(1));
    // A name with non-ASCII characters, given as UTF-8, so both paths must write it into the file
    // the same way.
    w.type(w.form.editTeam, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
    w.type(w.form.editPlayer4, "Zed");
    // A counter typed with a $ prefix, passed to the companion the same way.
    w.type(w.form.editMKill, "$1F");
    w.type(w.form.editDMDie, "0");
    // The window picks the rank by its place in the list, the companion by its name; the byte
    // comparison below holds them to the same result.
    w.form.cmbDMRank->setCurrentIndex(19);
    w.save();
    QCOMPARE(w.dialogs.informations, QStringList({"Team saved!"}));

    std::ostringstream out, err;
    teamfile::PosixFile file;
    teamfile::PosixGuards guards;
    // The companion runs in process with the real file and guard classes, writing to string
    // streams; it names the team by 2 where the window's list chose index 1.
    const int status =
        cli::run({"set", byCompanion.toStdString(), "2", "--name", "Caf\xC3\xA9 \xE2\x82\xAC",
                  "--worm", "4", "Zed", "--killed", "$1F", "--dm-died", "0", "--rank", "Elite"},
                 out, err, file, guards);
    QCOMPARE(status, 0);
    QCOMPARE(QString::fromStdString(out.str()), QString("Team saved!\n"));

    const QByteArray windowBytes = wt::readFile(byWindow);
    // The edits must have changed the file, or the two files being equal would prove nothing.
    QVERIFY(windowBytes != original);
    QVERIFY2(windowBytes == wt::readFile(byCompanion),
             qPrintable(wt::hexDiff(wt::readFile(byCompanion), windowBytes)));
    // Both ways keep the untouched original as their safety copy.
    QCOMPARE(wt::readFile(wt::safetyCopyOf(byWindow)), original);
    QCOMPARE(wt::readFile(wt::safetyCopyOf(byCompanion)), original);
}
