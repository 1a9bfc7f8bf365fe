// Around the fixed layout: the command line, where the window goes on its screen, the
// drop-down lists' open lists, and dialogs and the path box that read as one program.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "command_line.h"
#include "qt_dialogs.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "window_fixture.h"
#include "window_test.h"

// Registers the enum with Qt's metatype system so that addColumn and QFETCH can carry it as a test
// column.
Q_DECLARE_METATYPE(StartRequest::Kind)

void WindowTest::commandLine_data() {
    using Kind = StartRequest::Kind;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("fileOrError");

    QTest::newRow("nothing") << QStringList{} << Kind::Window << QString();
    QTest::newRow("a file") << QStringList{"WG.WWP"} << Kind::Window << "WG.WWP";
    QTest::newRow("a lone dash is a file") << QStringList{"-"} << Kind::Window << "-";
    QTest::newRow("after --, a dashed file")
        << QStringList{"--", "-x.wwp"} << Kind::Window << "-x.wwp";
    QTest::newRow("--help") << QStringList{"WG.WWP", "--help"} << Kind::Help << QString();
    QTest::newRow("-h") << QStringList{"-h"} << Kind::Help << QString();
    QTest::newRow("--version") << QStringList{"--version"} << Kind::Version << QString();
    QTest::newRow("help wins over a bad option")
        << QStringList{"--bad", "--help"} << Kind::Help << QString();
    QTest::newRow("after --, --help is a file")
        << QStringList{"--", "--help"} << Kind::Window << "--help";
    QTest::newRow("unknown option")
        << QStringList{"--bad", "WG.WWP"} << Kind::UsageError << "unknown option --bad";
    QTest::newRow("two files") << QStringList{"a.wwp", "b.wwp"} << Kind::UsageError
                               << "one team file at most";
    // Qt's own options are passed over with their values, as Qt itself takes them.
    QTest::newRow("Qt's options and a file")
        << QStringList{"-platform", "offscreen", "-style=fusion", "--reverse", "WG.WWP"}
        << Kind::Window << "WG.WWP";
    // --stylesheet takes the next word as its value, so look.qss is no file and the file stays
    // empty.
    QTest::newRow("a Qt option's value is no file")
        << QStringList{"--stylesheet", "look.qss"} << Kind::Window << QString();
    QTest::newRow("unknown option among Qt's")
        << QStringList{"-platform", "xcb", "-x"} << Kind::UsageError << "unknown option -x";
}

void WindowTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(StartRequest::Kind, kind);
    QFETCH(QString, fileOrError);
    QByteArrayList words;
    // Arguments go in as UTF-8 bytes, the form readCommandLine reads.
    for (const QString& argument : arguments) words << argument.toUtf8();
    const StartRequest request = readCommandLine(words);
    QCOMPARE(request.kind, kind);
    // Only a usage error carries an error text; every other kind is checked by its file, which is
    // empty when none was given.
    QCOMPARE(
        kind == StartRequest::Kind::UsageError ? request.error : QString::fromUtf8(request.file),
        fileOrError);
}

void WindowTest::fileFromCommandLineIsBrowsed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("given.WWP");
    wt::writeFile(
        path, wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2), wt::sampleTeam(3)}).bytes);

    wt::Window w;
    w.form.openFile(QFile::encodeName(path));
    // The shown path is read from the accessible description, which holds it whole.
    QCOMPARE(w.form.editFile->accessibleDescription(), path);
    QCOMPARE(w.teamList(), QStringList({"Team 1", "Team 2"}));
    // Opening chooses no team: the list index stays at -1.
    QCOMPARE(w.form.cmbTeam->currentIndex(), -1);
    // No file dialog was opened and no message was shown, since the path came from the caller.
    QCOMPARE(w.dialogs.chooseCalls, 0);
    QVERIFY(w.dialogs.nothingShown());
    QCOMPARE(w.form.openMain.fileName, QFile::encodeName(path));  // the next Browse starts from it

    // A file that is not there is said as Browse would say it, and the window stays.
    w.form.openFile(QFile::encodeName(dir.filePath("missing.WWP")));
    // The error list holds that one message, while the path and team list still show the first
    // file.
    QCOMPARE(w.dialogs.errors, QStringList({"File not found."}));
    QCOMPARE(w.form.editFile->accessibleDescription(), path);
    QCOMPARE(w.teamList(), QStringList({"Team 1", "Team 2"}));
}

// Run on a large screen and again, through CTest, on screens too small for the designed
// position.
void WindowTest::windowFitsTheScreen() {
    wt::FakeDialogs dialogs;
    // Built with the real POSIX file and guards and a fake watch, so its position comes from the
    // real screen.
    TForm1 form(dialogs, std::make_unique<teamfile::PosixFile>(),
                std::make_unique<teamfile::PosixGuards>(), std::make_unique<wt::FakeFileWatch>());
    const QRect available = form.screen()->availableGeometry();
    const QRect designed(QPoint(192, 114), form.frameGeometry().size());
    // Three cases. If the designed rectangle fits, the window sits there. If the screen is big
    // enough but not at that place, any position inside the available area passes. If the screen
    // is smaller than the window, it goes to the available top-left. On an 800 by 600 area, a 700
    // by 500 window at the designed corner would reach past the right edge, so the middle case
    // applies.
    if (available.contains(designed)) {
        QCOMPARE(form.pos(), designed.topLeft());
    } else if (available.width() >= designed.width() && available.height() >= designed.height()) {
        QVERIFY2(available.contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("window at %1,%2 on %3x%4")
                                .arg(form.x())
                                .arg(form.y())
                                .arg(available.width())
                                .arg(available.height())));
    } else {
        QCOMPARE(form.pos(), available.topLeft());
    }
}

void WindowTest::listsOpenWithEightRowsAndWholeEntries_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("rank list") << "cmbDMRank";
    QTest::newRow("team list") << "cmbTeam";
}

void WindowTest::listsOpenWithEightRowsAndWholeEntries() {
    QFETCH(QString, list);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Twelve listed teams, one with a name as wide as a name gets.
    QList<wt::TeamFields> teams;
    for (int n = 1; n <= 13; ++n) teams.append(wt::sampleTeam(n));
    teams[4].names[0] = "WWWWWWWWWWWWWWW";
    const QString path = dir.filePath("teams.WWP");
    wt::writeFile(path, wt::buildTeamFile(teams).bytes);

    wt::Window w;
    w.form.openFile(QFile::encodeName(path));
    auto* combo = qobject_cast<QComboBox*>(wt::control(w.form, list));
    QVERIFY(combo);
    // More than eight entries, so the popup needs its scroll bar.
    QVERIFY(combo->count() > 8);
    combo->showPopup();
    QAbstractItemView* rows = combo->view();
    QTRY_VERIFY(rows->isVisible());

    // Eight whole rows in sight, the rest behind the scroll bar.
    const int rowHeight = rows->sizeHintForRow(0);
    QVERIFY(rowHeight > 0);
    // Integer division counts whole rows only: a 170 pixel viewport with 20 pixel rows gives 8.
    QCOMPARE(rows->viewport()->height() / rowHeight, 8);
    QVERIFY(rows->verticalScrollBar()->isVisible());
    // Every entry whole, beside the scroll bar.
    const QFontMetrics metrics(rows->font());
    for (int i = 0; i < combo->count(); ++i) {
        const int textWidth = metrics.horizontalAdvance(combo->itemText(i));
        // Each text must fit strictly inside the viewport width, which excludes the scroll bar.
        QVERIFY2(textWidth < rows->viewport()->width(), qPrintable(combo->itemText(i)));
    }
    // The popup window must be no narrower than the closed list.
    QVERIFY(rows->window()->width() >= combo->width());
    combo->hidePopup();
}

void WindowTest::dialogsUseTheWindowFont() {
    wt::Window w;
    const QtDialogs dialogs(QStringLiteral("Rostermill"));
    // The error box from a button, as a handler's failure raises it.
    const auto information = dialogs.makeInformationBox(&w.form, QStringLiteral("Team saved!"));
    // A button as parent must give the same font as a window parent.
    const auto error = dialogs.makeErrorBox(w.form.Button2, QStringLiteral("Disk full."));
    for (const QMessageBox* box : {information.get(), error.get()}) {
        // qt_msgbox_label is the object name of the text label inside a QMessageBox.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(label->font(), w.form.font());
        // QFontInfo compares the family actually resolved, not only the one requested.
        QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(w.form.Label1->font()).family());
    }
}

namespace {

// Relative luminance: each channel is scaled to 0..1, linearised by the sRGB curve, then weighted.
// White gives 1 per channel and a luminance of 1; black gives 0.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The lighter over the darker, each plus 0.05: white on black gives 1.05 / 0.05 = 21, and
    // equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

void WindowTest::disabledPathIsReadable() {
    wt::Window w;
    QVERIFY(!w.form.editFile->isEnabled());
    const QPalette palette = w.form.editFile->palette();
    const QColor text = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor base = palette.color(QPalette::Disabled, QPalette::Base);
    // 4.5 is the lowest ratio the test accepts for the disabled text against its background.
    QVERIFY2(contrast(text, base) >= 4.5, qPrintable(QString::number(contrast(text, base))));
    // Still dimmer than enabled text, so the box does not look editable.
    QVERIFY(contrast(text, base) < contrast(palette.color(QPalette::Active, QPalette::Text), base));
}

// A path longer than the box shows its end, the file's name, not its start.
void WindowTest::longPathShowsTheFileName() {
    // Two games' prefixes in the home folder: the same ending, told apart by their start.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // HOME is pointed at the temporary folder so both paths lie under it and start with ~. The
    // scope guard puts it back on every exit, including a failed QVERIFY that returns early.
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
    const QStringList paths = {
        home.filePath(".wine/drive_c/Games/SomeGame/WG.WWP"),
        home.filePath(".steam/steam/steamapps/compatdata/4711/pfx/drive_c/Games/SomeGame/WG.WWP")};
    QStringList shown;
    wt::Window w;
    // Shown and exposed, so the box has its real width for shortening.
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QLineEdit* box = w.form.editFile;
    for (const QString& path : paths) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        wt::writeFile(path, QByteArray(3000, '\0'));
        w.browse(path);
        // The path must be wider than the box, or there would be nothing to shorten.
        QVERIFY(box->fontMetrics().horizontalAdvance(path) > box->width());
        QCOMPARE(box->accessibleDescription(), path);  // the whole path, for screen readers
        const QString text = box->text();
        // Expected: the home folder shortened to ~/, a horizontal ellipsis (U+2026) in the middle,
        // and the file's last folders at the end.
        QVERIFY2(text.startsWith("~/.") && text.contains(QChar(0x2026)) &&
                     text.endsWith("/SomeGame/WG.WWP"),
                 qPrintable(text));
        box->grab();  // laid out and painted, as on a screen
        // The cursor rectangles at the first and last characters show where the text starts and
        // ends; both centres inside the box mean no part of the text is scrolled out of sight.
        box->setCursorPosition(0);
        const QRect start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        box->setCursorPosition(int(text.size()));
        const QRect end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(box->rect().contains(start.center()) && box->rect().contains(end.center()),
                 qPrintable(QString("'%1' from x %2 to %3 in a box %4 wide")
                                .arg(text)
                                .arg(start.center().x())
                                .arg(end.center().x())
                                .arg(box->width())));
        shown << text;
    }
    // The two shortened paths must still read differently.
    QVERIFY2(shown[0] != shown[1], qPrintable(shown.join(" | ")));
}
