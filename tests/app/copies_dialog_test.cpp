// The Safety Copies dialog itself, built as the window builds it but shown without a modal
// loop: its rows, selection, focus and buttons, its size at 100% and (through CTest) at
// 200%, and the call that shows a copy in the file manager.
#include <QApplication>
#include <QDesktopServices>
#include <QDBusMessage>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "qt_dialogs.h"
#include "show_in_folder.h"
#include "window_fixture.h"
#include "window_test.h"

using Copies = std::vector<editor::CopyRow>;
Q_DECLARE_METATYPE(Copies)

namespace {

const QString kFilePath = QStringLiteral("/home/someone/games/teams/WG.WWP");

// Three copies, newest first; the newest differs in two teams, one line each.
editor::CopyRow copy(const char* number, const char* made, std::vector<std::string> differences) {
    return {.copy = {.number = {.digits = number},
                     .path = kFilePath.toStdString() + ".~" + number + "~",
                     .madeAt = {}},
            .made = made,
            .differences = std::move(differences)};
}

Copies threeCopies() {
    return {
        copy("3", "5/3/24 10:00:07 PM",
             {"Red Squadron, Worm 3: Zoë → Ash", "Red Squadron, Rank: (none) → Rookie",
              "Blue Moon: only in the copy"}),
        copy("2", "5/3/24 9:59:58 PM", {"Same as now"}),
        copy("1", "5/1/24 8:15:00 AM", {"Green Giants, Worm 8: Hazel → Heather"}),
    };
}

QStringList linesOf(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out;
}

struct BuiltDialog {
    wt::FakeDialogs seam;
    std::unique_ptr<SafetyCopiesDialog> dialog;
    QTreeWidget* list = nullptr;
    QPushButton* restore = nullptr;
    QPushButton* showInFolder = nullptr;
    QPushButton* close = nullptr;

    explicit BuiltDialog(const Copies& copies, QWidget* parent = nullptr)
        : dialog(QtDialogs(QStringLiteral("Rostermill"))
                     .makeSafetyCopiesDialog(parent, kFilePath, copies, seam)) {
        list = dialog->findChild<QTreeWidget*>(QStringLiteral("copies"));
        restore = dialog->findChild<QPushButton*>(QStringLiteral("restore"));
        showInFolder = dialog->findChild<QPushButton*>(QStringLiteral("showInFolder"));
        close = dialog->findChild<QPushButton*>(QStringLiteral("close"));
    }
    bool whole() const { return list && restore && showInFolder && close; }
    // Shown and active, as exec() would show it, but without its loop.
    bool showActive() {
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return QTest::qWaitForWindowActive(dialog.get());
    }
};

}  // namespace

void WindowTest::copiesDialogLook() {
    const Copies copies = threeCopies();
    BuiltDialog built(copies);
    QVERIFY(built.whole());
    SafetyCopiesDialog& dialog = *built.dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Safety Copies"));
    const auto* path = dialog.findChild<QLabel*>(QStringLiteral("filePath"));
    QVERIFY(path);
    QCOMPARE(path->text(), kFilePath);
    QCOMPARE(path->textFormat(), Qt::PlainText);

    QTreeWidget* list = built.list;
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Made"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("What differs from the file now"));
    QCOMPARE(list->topLevelItemCount(), int(copies.size()));
    // Copy 1 is the file as first found.
    const QStringList made = {"5/3/24 10:00:07 PM", "5/3/24 9:59:58 PM",
                              "5/1/24 8:15:00 AM (as first found)"};
    for (std::size_t row = 0; row < copies.size(); ++row) {
        QCOMPARE(list->topLevelItem(int(row))->text(0), made.at(qsizetype(row)));
        QCOMPARE(list->topLevelItem(int(row))->text(1).split('\n'),
                 linesOf(copies[row].differences));
    }
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});
    QCOMPARE(list->currentItem(), list->topLevelItem(0));

    QCOMPARE(built.restore->text(), QStringLiteral("Restore"));
    QCOMPARE(built.showInFolder->text(), QStringLiteral("Show in Folder"));
    QCOMPARE(built.close->text(), QStringLiteral("Close"));
    QVERIFY(built.restore->isDefault());
    QVERIFY(!built.showInFolder->isDefault());
    QVERIFY(!built.close->isDefault());

    // The list has the focus; Tab reaches every button in order, and back to the list.
    QVERIFY(built.showActive());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    QList<QWidget*> reached;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached, (QList<QWidget*>{built.restore, built.showInFolder, built.close, list}));
}

void WindowTest::copiesDialogAnswers_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("chosen");  // -1: nothing

    QTest::newRow("Enter in the list") << "Enter" << 0;
    QTest::newRow("Down, then Enter") << "Down Enter" << 1;
    QTest::newRow("Down twice, then Restore") << "Down Down Restore" << 2;
    QTest::newRow("double-click on a row") << "double-click 1" << 1;
    QTest::newRow("Esc") << "Esc" << -1;
    QTest::newRow("Down, then Esc") << "Down Esc" << -1;
    QTest::newRow("Close") << "Close" << -1;
    QTest::newRow("the title bar's close") << "window close" << -1;
}

void WindowTest::copiesDialogAnswers() {
    QFETCH(QString, action);
    QFETCH(int, chosen);

    BuiltDialog built(threeCopies());
    QVERIFY(built.whole());
    QVERIFY(built.showActive());
    QTreeWidget* list = built.list;
    for (const QString& step : action.split(' ')) {
        if (step == "Enter") QTest::keyClick(list, Qt::Key_Return);
        if (step == "Down") QTest::keyClick(list, Qt::Key_Down);
        if (step == "Esc") QTest::keyClick(list, Qt::Key_Escape);
        if (step == "Restore") QTest::mouseClick(built.restore, Qt::LeftButton);
        if (step == "Close") QTest::mouseClick(built.close, Qt::LeftButton);
        if (step == "close") built.dialog->close();
        if (step == "1") {
            const QRect row = list->visualItemRect(list->topLevelItem(1));
            QTest::mouseDClick(built.dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               list->viewport()->mapTo(built.dialog.get(), row.center()));
        }
    }
    QVERIFY(!built.dialog->isVisible());
    const auto expected = chosen < 0 ? std::nullopt : std::optional<qsizetype>(chosen);
    QCOMPARE(built.dialog->chosenRow(), expected);
    QVERIFY(built.seam.shownInFolder.isEmpty());
}

// The copy selected goes to the seam, never to a file manager in a test; the dialog stays.
void WindowTest::showInFolderGivesTheSelectedCopy() {
    const Copies copies = threeCopies();
    BuiltDialog built(copies);
    QVERIFY(built.whole());
    QVERIFY(built.showActive());
    QTest::keyClick(built.list, Qt::Key_Down);
    QTest::mouseClick(built.showInFolder, Qt::LeftButton);
    QCOMPARE(built.seam.shownInFolder,
             QByteArrayList{QByteArray::fromStdString(copies[1].copy.path)});
    QVERIFY(built.dialog->isVisible());
    // Nothing selected (Ctrl+click on the selected row): nothing to restore or show.
    const QRect row = built.list->visualItemRect(built.list->topLevelItem(1));
    QTest::mouseClick(built.list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    QVERIFY(built.list->selectedItems().isEmpty());
    QVERIFY(!built.restore->isEnabled());
    QVERIFY(!built.showInFolder->isEnabled());
    QCOMPARE(built.seam.shownInFolder.size(), 1);
}

void WindowTest::copiesDialogFitsItsLongestLine_data() {
    QTest::addColumn<Copies>("copies");

    QTest::newRow("three copies") << threeCopies();
    Copies longLine = threeCopies();
    longLine[2].differences = {
        "Red Squadron: name, Worm 1, Worm 2, Worm 3, Worm 4, Worm 5, Worm 6, Worm 7, Worm 8, "
        "Games Played, Worms Killed, Games Won, Games Lost, Worms Killed, Worms Lost, Rank",
        "Blue Moon: only in the copy", "Green Giants: only in the file now"};
    QTest::newRow("a long line and three lines") << longLine;
    // More lines than any screen holds: the dialog stops at the screen's work area.
    Copies many;
    for (int n = 60; n >= 1; --n) {
        const std::string number = std::to_string(n);
        const std::string made = "5/3/24 10:" + number + ":00 PM";
        many.push_back(copy(number.c_str(), made.c_str(),
                            {"Red Squadron: Worm 3", "Blue Moon: Rank", "Green Giants: Worm 8"}));
    }
    QTest::newRow("more than the screen holds") << many;
}

// Run at 100% and again, through CTest, at 200% (QT_SCALE_FACTOR=2), in the window's font.
void WindowTest::copiesDialogFitsItsLongestLine() {
    QFETCH(Copies, copies);

    wt::Window w;
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    QCOMPARE(w.form.devicePixelRatio(), scale);
    BuiltDialog built(copies, &w.form);
    QVERIFY(built.whole());
    QVERIFY(built.showActive());
    SafetyCopiesDialog& dialog = *built.dialog;
    QTreeWidget* list = built.list;
    QCOMPARE(list->font(), w.form.font());

    const QSize area = dialog.screen()->availableGeometry().size();
    QVERIFY2(dialog.frameGeometry().width() <= area.width() &&
                 dialog.frameGeometry().height() <= area.height(),
             qPrintable(QString("%1x%2 on %3x%4")
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    // The buttons at their full size, the path line whole.
    for (const QPushButton* button : {built.restore, built.showInFolder, built.close}) {
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        QVERIFY(dialog.rect().contains(button->geometry()));
    }
    const auto* path = dialog.findChild<QLabel*>(QStringLiteral("filePath"));
    QVERIFY(path->width() >= path->fontMetrics().horizontalAdvance(kFilePath));

    // Every line of every row in its column, each row as tall as its lines; all in sight
    // when the screen has room for them.
    const QFontMetrics metrics(list->font());
    const QHeaderView* header = list->header();
    int longestMade = 0;
    int longestLine = 0;
    for (std::size_t row = 0; row < copies.size(); ++row) {
        longestMade = std::max(longestMade,
                               metrics.horizontalAdvance(QString::fromStdString(copies[row].made)));
        for (const QString& line : linesOf(copies[row].differences)) {
            longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
        }
        const int rowHeight = list->visualItemRect(list->topLevelItem(int(row))).height();
        QVERIFY2(rowHeight >= int(copies[row].differences.size()) * metrics.height(),
                 qPrintable(QString("row %1: %2 pixels").arg(row).arg(rowHeight)));
    }
    QVERIFY(header->sectionSize(0) > longestMade);
    QVERIFY(header->sectionSize(1) > longestLine);
    // Where the screen has room for all of it, all is in sight; otherwise the dialog
    // takes the whole work area in the direction that lacks room, and scrolls.
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    const QSize wanted = dialog.sizeHint() + frame;
    if (wanted.width() <= area.width() && wanted.height() <= area.height()) {
        QVERIFY2(header->length() <= list->viewport()->width(),
                 qPrintable(QString("columns %1 wide in %2").arg(header->length()).arg(
                     list->viewport()->width())));
        const QRect last = list->visualItemRect(list->topLevelItem(int(copies.size()) - 1));
        QVERIFY(last.bottom() < list->viewport()->height());
    } else {
        QVERIFY(wanted.width() <= area.width() || dialog.frameGeometry().width() == area.width());
        QVERIFY(wanted.height() <= area.height() ||
                dialog.frameGeometry().height() == area.height());
    }
}

void WindowTest::showInFolderNamesTheCopy_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("folder");

    QTest::newRow("plain") << QByteArray("/home/a/WG.WWP.~2~") << "file:///home/a/WG.WWP.~2~"
                           << "file:///home/a";
    QTest::newRow("a space and a shell's characters")
        << QByteArray("/tmp/my teams; $(x)/WG.WWP.~1~")
        << "file:///tmp/my%20teams%3B%20%24%28x%29/WG.WWP.~1~"
        << "file:///tmp/my%20teams%3B%20%24%28x%29";
    QTest::newRow("a byte that is no UTF-8") << QByteArray("/tmp/caf\xE9/WG.WWP.~3~")
                                             << "file:///tmp/caf%E9/WG.WWP.~3~"
                                             << "file:///tmp/caf%E9";
    QTest::newRow("in the root folder") << QByteArray("/WG.WWP.~1~") << "file:///WG.WWP.~1~"
                                        << "file:///";
}

// What the file manager is asked for: the copy itself, by a URL that keeps its bytes;
// where no file manager answers, its folder.
void WindowTest::showInFolderNamesTheCopy() {
    QFETCH(QByteArray, path);
    QFETCH(QString, url);
    QFETCH(QString, folder);

    const QDBusMessage call = showItemsCall(path);
    QCOMPARE(call.service(), QStringLiteral("org.freedesktop.FileManager1"));
    QCOMPARE(call.path(), QStringLiteral("/org/freedesktop/FileManager1"));
    QCOMPARE(call.interface(), QStringLiteral("org.freedesktop.FileManager1"));
    QCOMPARE(call.member(), QStringLiteral("ShowItems"));
    QCOMPARE(call.arguments().size(), 2);
    QCOMPARE(call.arguments()[0].toStringList(), QStringList{url});
    QCOMPARE(call.arguments()[1].toString(), QString());
    QCOMPARE(QString::fromLatin1(folderUrl(path).toEncoded()), folder);
}

// Where no file manager shows the copy (a desktop without one), the player is told where
// it is, over the dialog, which stays open; the box's text can be selected and copied.
void WindowTest::showInFolderWithNothingToShowItSaysWhere() {
    const Copies copies = threeCopies();
    BuiltDialog built(copies);
    built.seam.noFileManager = true;
    QVERIFY(built.showActive());
    QTest::keyClick(built.list, Qt::Key_Down);
    QTest::mouseClick(built.showInFolder, Qt::LeftButton);
    const QString path = QString::fromStdString(copies[1].copy.path);
    QCOMPARE(built.seam.informations,
             QStringList{"No file manager could show the copy. It is here:\n" + path});
    QVERIFY(built.dialog->isVisible());

    const auto box = QtDialogs(QStringLiteral("Rostermill"))
                         .makeInformationBox(nullptr, built.seam.informations.constFirst());
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), built.seam.informations.constFirst());
    QVERIFY(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
}

// The real call: with nothing to open a folder (no file manager on the bus, no handler
// for file: URLs, as on the offscreen platform) it says so; with a handler, the folder
// goes to it and nothing is said.
void WindowTest::showInFolderSaysSoOnlyWhereTheFolderCannotOpen() {
    const QByteArray path("/tmp/no file manager/WG.WWP.~1~");
    int notShown = 0;
    showInFolder(path, [&notShown] { ++notShown; });
    QTRY_COMPARE(notShown, 1);

    openedUrls_.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openedUrl");
    showInFolder(path, [&notShown] { ++notShown; });
    QTRY_COMPARE(openedUrls_.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(openedUrls_.constFirst(), folderUrl(path));
    QTest::qWait(50);
    QCOMPARE(notShown, 1);
}
