/*
 * Checks the window against its fixed design: each control's parent, position and size, which
 * labels may grow to fit their caption, the label fonts, the warning's wrapping, the built-in
 * picture and icon, and the fixed-size window frame. It also checks that no control overlaps a
 * sibling or leaves its parent, the Tab order both ways, and the contents on start. Most tests
 * build a wt::Window and look up controls by object name through wt::control, where "window" names
 * the form itself.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "embedded_images.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "window_fixture.h"
#include "window_test.h"

namespace {

// The data table stores this as an int column, and controlPlacement compares it back against
// Exact.
enum Sizing {
    Exact,    // the designed size
    FitsText  // a label: designed size at least, wider or taller where its text needs it
};

}  // namespace

void WindowTest::controlPlacement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("sizing");
    QTest::addColumn<QString>("text");  // caption; empty for boxes and lists

    // Each call adds one row named after the control. The caption defaults to empty, which makes
    // controlPlacement skip the caption check for boxes, lists and the picture.
    const auto row = [](const char* name, const char* parent, int left, int top, int width,
                        int height, Sizing sizing, const char* text = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                            << QRect(left, top, width, height) << int(sizing)
                            << QString::fromUtf8(text);
    };
    // Positions are in the parent's coordinates. For example, Label3 at (8,32) sits inside
    // GroupBox1, whose own top-left corner is (8,88) in the window.
    row("Label1", "window", 8, 8, 48, 13, FitsText, "WWP File");
    row("editFile", "window", 80, 8, 193, 21, Exact);
    row("Button1", "window", 280, 8, 97, 25, Exact, "Browse...");
    row("Label2", "window", 8, 40, 27, 13, FitsText, "Team");
    row("cmbTeam", "window", 80, 40, 297, 21, Exact);
    row("GroupBox1", "window", 8, 88, 369, 177, Exact, "Team Details");
    row("Label3", "GroupBox1", 8, 32, 28, 13, FitsText, "Name");
    row("editTeam", "GroupBox1", 64, 32, 289, 21, Exact);
    row("Label4", "GroupBox1", 8, 64, 37, 13, FitsText, "Worm 1");
    row("editPlayer1", "GroupBox1", 64, 64, 113, 21, Exact);
    row("Label8", "GroupBox1", 208, 64, 37, 13, FitsText, "Worm 2");
    row("editPlayer2", "GroupBox1", 256, 64, 97, 21, Exact);
    row("Label5", "GroupBox1", 8, 88, 37, 13, FitsText, "Worm 3");
    row("editPlayer3", "GroupBox1", 64, 88, 113, 21, Exact);
    row("Label9", "GroupBox1", 208, 88, 37, 13, FitsText, "Worm 4");
    row("editPlayer4", "GroupBox1", 256, 88, 97, 21, Exact);
    row("Label6", "GroupBox1", 8, 112, 37, 13, FitsText, "Worm 5");
    row("editPlayer5", "GroupBox1", 64, 112, 113, 21, Exact);
    row("Label10", "GroupBox1", 208, 112, 37, 13, FitsText, "Worm 6");
    row("editPlayer6", "GroupBox1", 256, 112, 97, 21, Exact);
    row("Label7", "GroupBox1", 8, 136, 37, 13, FitsText, "Worm 7");
    row("editPlayer7", "GroupBox1", 64, 136, 113, 21, Exact);
    row("Label11", "GroupBox1", 208, 136, 37, 13, FitsText, "Worm 8");
    row("editPlayer8", "GroupBox1", 256, 136, 97, 21, Exact);
    row("GroupBox2", "window", 8, 280, 177, 177, Exact, "Match Statistics");
    row("Label15", "GroupBox2", 8, 32, 68, 13, FitsText, "Games Played");
    row("editMPlay", "GroupBox2", 88, 32, 81, 21, Exact);
    row("Label17", "GroupBox2", 8, 56, 61, 13, FitsText, "Worms Killed");
    row("editMKill", "GroupBox2", 88, 56, 81, 21, Exact);
    row("GroupBox3", "window", 192, 280, 185, 177, Exact, "Deathmatch Statistics");
    row("Label18", "GroupBox3", 8, 32, 59, 13, FitsText, "Games Won");
    row("editDMWon", "GroupBox3", 80, 32, 97, 21, Exact);
    row("Label19", "GroupBox3", 8, 56, 56, 13, FitsText, "Games Lost");
    row("editDMLost", "GroupBox3", 80, 56, 97, 21, Exact);
    row("Label20", "GroupBox3", 8, 80, 61, 13, FitsText, "Worms Killed");
    row("editDMKill", "GroupBox3", 80, 80, 97, 21, Exact);
    row("Label21", "GroupBox3", 8, 104, 56, 13, FitsText, "Worms Lost");
    row("editDMDie", "GroupBox3", 80, 104, 97, 21, Exact);
    row("Label22", "GroupBox3", 8, 128, 26, 13, FitsText, "Rank");
    row("cmbDMRank", "GroupBox3", 80, 128, 97, 21, Exact);
    // 236 by 236 is also the pixmap size that picture() expects.
    row("Image1", "window", 392, 8, 236, 236, Exact);
    row("Label12", "window", 392, 256, 91, 20, FitsText, "WARNING!");
    row("Label13", "window", 392, 288, 233, 49, Exact,
        "This program should be used to edit fresh teams only. Editing experienced teams "
        "may cause data loss. You have been warned!");
    // No caption is given, so only the box is checked here; warningAndContactText checks the text
    // by its start and end.
    row("Label14", "window", 392, 352, 147, 13, FitsText);
    row("Button2", "window", 392, 400, 233, 57, Exact, "Save Team");
}

void WindowTest::controlPlacement() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, designed);
    QFETCH(int, sizing);
    QFETCH(QString, text);

    wt::Window window;
    QWidget* widget = wt::control(window.form, name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), wt::control(window.form, parent));
    // Position is compared exactly on every row, FitsText labels included, so a label may grow
    // only to the right and downward.
    QCOMPARE(widget->pos(), designed.topLeft());
    if (sizing == Exact) {
        QCOMPARE(widget->size(), designed.size());
    } else {
        // A FitsText label may be larger than designed but never smaller, and its size hint must
        // also fit inside what it got.
        QVERIFY2(widget->width() >= designed.width() && widget->height() >= designed.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height())));
        // The whole caption is visible with whatever font stands in.
        QVERIFY2(widget->sizeHint().width() <= widget->width() &&
                     widget->sizeHint().height() <= widget->height(),
                 qPrintable(QStringLiteral("hint %1x%2 in %3x%4")
                                .arg(widget->sizeHint().width())
                                .arg(widget->sizeHint().height())
                                .arg(widget->width())
                                .arg(widget->height())));
    }
    if (!text.isEmpty()) QCOMPARE(wt::caption(widget), text);

    QVERIFY(widget->isVisible());
    // The file box only shows the path; it is never typed into.
    QCOMPARE(widget->isEnabled(), name != QLatin1String("editFile"));
}

void WindowTest::labelFonts() {
    wt::Window window;
    const QList<QLabel*> labels = window.form.findChildren<QLabel*>();
    // Label12, the "WARNING!" caption, is the only bold, 16-pixel label; every other one, Image1
    // included, must be plain 11 pixels.
    QCOMPARE(labels.size(), 22);  // Image1 and 21 captions
    for (const QLabel* label : labels) {
        if (label == window.form.Label12) {
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pixelSize(), 16);
        } else {
            QVERIFY2(!label->font().bold(), qPrintable(label->text()));
            QCOMPARE(label->font().pixelSize(), 11);
        }
    }
}

void WindowTest::warningAndContactText() {
    wt::Window window;
    QVERIFY(window.form.Label13->wordWrap());
    // Wrapped into its fixed box, the warning needs no more height than the box has.
    QVERIFY(window.form.Label13->heightForWidth(233) <= 49);

    const QString contact = window.form.Label14->text();
    QVERIFY2(contact.startsWith(QLatin1String("E-Mail: ")), qPrintable(contact));
    QVERIFY2(contact.endsWith(QLatin1String("@example.org")), qPrintable(contact));
    // The length check requires something between the prefix and the ending, so a text holding
    // only the two of them fails.
    QVERIFY(contact.size() > QStringLiteral("E-Mail: @example.org").size());
}

void WindowTest::picture() {
    wt::Window window;
    const QPixmap pixmap = window.form.Image1->pixmap();
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(236, 236));
    // The pixels built into the program are those its picture files hold.
    const QString files = QStringLiteral(ROSTERMILL_APP_RESOURCES);
    // Both sides are converted with toImage, so the comparison is pixel by pixel and not by pixmap
    // identity; the reference files come from the folder named by the resource macro.
    QCOMPARE(pixmap.toImage(), QPixmap(files + "/picture.jpg").toImage());
    QCOMPARE(QPixmap::fromImage(imageOf(kWindowIcon)).toImage(),
             QPixmap(files + "/icon32.png").toImage());
}

void WindowTest::windowFrame() {
    wt::FakeDialogs dialogs;
    // TForm1 is built directly, with fake dialogs, POSIX file access and guards, and a fake file
    // watch, so the checks see only what its constructor sets.
    TForm1 form(dialogs, std::make_unique<teamfile::PosixFile>(),
                std::make_unique<teamfile::PosixGuards>(), std::make_unique<wt::FakeFileWatch>());
    QCOMPARE(form.pos(), QPoint(192, 114));
    QCOMPARE(form.windowTitle(), QStringLiteral("Rostermill beta ver. 0.7 - by Ilvanor"));
    // Size, minimum and maximum are all 636x469, and the maximize hint is absent, so the window
    // cannot be resized.
    QCOMPARE(form.size(), QSize(636, 469));
    QCOMPARE(form.minimumSize(), QSize(636, 469));
    QCOMPARE(form.maximumSize(), QSize(636, 469));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // Building the window must show no dialog and must not ask for a file.
    QVERIFY(dialogs.nothingShown());
    QCOMPARE(dialogs.chooseCalls, 0);
}

void WindowTest::siblingsDoNotOverlap_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("children");
    // Each count is the number of controlPlacement_data rows with that parent. The window's 13 are
    // Label1, editFile, Button1, Label2, cmbTeam, the three group boxes, Image1, Label12, Label13,
    // Label14 and Button2, so an extra or missing control fails here.
    QTest::newRow("window") << QStringLiteral("window") << 13;
    QTest::newRow("GroupBox1") << QStringLiteral("GroupBox1") << 18;
    QTest::newRow("GroupBox2") << QStringLiteral("GroupBox2") << 4;
    QTest::newRow("GroupBox3") << QStringLiteral("GroupBox3") << 10;
}

void WindowTest::siblingsDoNotOverlap() {
    QFETCH(QString, parent);
    QFETCH(int, children);

    wt::Window window;
    QWidget* container = wt::control(window.form, parent);
    QVERIFY(container);
    QList<QWidget*> siblings;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Children that are windows of their own are left out, because their geometry is not in
        // the container's coordinates.
        if (!child->isWindow()) siblings << child;
    }
    QCOMPARE(siblings.size(), children);
    for (int i = 0; i < siblings.size(); ++i) {
        // Wholly inside its parent: nothing is cut off at an edge.
        QVERIFY2(container->rect().contains(siblings[i]->geometry()),
                 qPrintable(wt::caption(siblings[i])));
        // Starting j at i + 1 tests each pair once; the window's 13 children give 78 pairs.
        for (int j = i + 1; j < siblings.size(); ++j) {
            const QRect a = siblings[i]->geometry();
            const QRect b = siblings[j]->geometry();
            QVERIFY2(!a.intersects(b),
                     qPrintable(QStringLiteral("'%1' (%2,%3 %4x%5) overlaps '%6' (%7,%8 %9x%10)")
                                    .arg(wt::caption(siblings[i]))
                                    .arg(a.x())
                                    .arg(a.y())
                                    .arg(a.width())
                                    .arg(a.height())
                                    .arg(wt::caption(siblings[j]))
                                    .arg(b.x())
                                    .arg(b.y())
                                    .arg(b.width())
                                    .arg(b.height())));
        }
    }
}

void WindowTest::tabCycle() {
    wt::Window window;
    TForm1& f = window.form;
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Browse holds the focus at start, so the cycle begins there.
    QCOMPARE(QApplication::focusWidget(), f.Button1);

    const QList<QWidget*> cycle = {f.Button1,     f.cmbTeam,     f.editTeam,    f.editPlayer1,
                                   f.editPlayer2, f.editPlayer3, f.editPlayer4, f.editPlayer5,
                                   f.editPlayer6, f.editPlayer7, f.editPlayer8, f.editMPlay,
                                   f.editMKill,   f.editDMWon,   f.editDMLost,  f.editDMKill,
                                   f.editDMDie,   f.cmbDMRank,   f.Button2};

    // Tab goes round the whole cycle once and lands on Browse again.
    for (int step = 1; step <= cycle.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The step % size wraps the index: at step 19 it is 0, so the Tab from Button2 must land
        // on Button1 again.
        QCOMPARE(QApplication::focusWidget(), cycle[step % cycle.size()]);
    }
    // Shift+Tab goes round it backwards.
    for (int step = cycle.size() - 1; step >= 0; --step) {
        // Going down from index 18, the first Shift+Tab from Button1 must reach Button2, the last
        // control in the cycle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), cycle[step]);
    }
    QVERIFY(window.dialogs.nothingShown());
}

void WindowTest::startState() {
    wt::Window window;
    TForm1& f = window.form;

    const QStringList ranks = {"Absolute Beginner",
                               "Beginner",
                               "Rookie",
                               "Novice",
                               "Below Average",
                               "Average",
                               "Reasonable",
                               "Above Average",
                               "Fairly Competent",
                               "Competent",
                               "Highly Competent",
                               "Veteran",
                               "Distinguished",
                               "Highly Distinguished",
                               "Major",
                               "General",
                               "Field Marshall",
                               "Hero",
                               "Superstar",
                               "Elite"};
    QStringList listed;
    for (int i = 0; i < f.cmbDMRank->count(); ++i) listed << f.cmbDMRank->itemText(i);
    QCOMPARE(listed, ranks);
    // An index of -1 means no rank is chosen on a fresh window.
    QCOMPARE(f.cmbDMRank->currentIndex(), -1);
    QCOMPARE(f.cmbDMRank->maxVisibleItems(), 8);
    // rankName counts from 1: rank 1 must be "Absolute Beginner" and rank 20 "Elite".
    for (int rank = 1; rank <= ranks.size(); ++rank) QCOMPARE(rankName(f, rank), ranks[rank - 1]);

    QCOMPARE(f.cmbTeam->count(), 0);
    QCOMPARE(f.cmbTeam->currentIndex(), -1);
    QCOMPARE(teamCount(f), 0);
    // findChildren looks at every depth, so the boxes inside the group boxes must start empty too.
    for (const QLineEdit* box : f.findChildren<QLineEdit*>()) {
        QVERIFY2(box->text().isEmpty(), qPrintable(box->text()));
    }
    QVERIFY(window.dialogs.nothingShown());
    // A fresh window must not have read any file.
    QCOMPARE(window.opens(), 0);
}
