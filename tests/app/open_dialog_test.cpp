// The open dialog built as Browse builds it, without its modal loop: the folders team
// files were found in are among its places, and it starts in the right one.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "editor/team_file_places.h"
#include "file_path.h"
#include "qt_dialogs.h"
#include "window_test.h"

void WindowTest::openDialogStartsAmongTheFoundPlaces() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString prefix = home.filePath(".wine/drive_c/SomeGame");
    const QString games = home.filePath("Games/OtherGame");
    QVERIFY(QDir().mkpath(prefix) && QDir().mkpath(games));
    const std::vector<std::string> found = {QFile::encodeName(prefix).toStdString(),
                                            QFile::encodeName(games).toStdString()};
    editor::TeamFilePlaces places(
        [found](std::stop_token) { return teamfile::TeamFilesFound{.folders = found}; });
    places.waitForSearch();
    QtDialogs dialogs(QStringLiteral("Rostermill"), &places);
    const auto url = [](const QString& folder) { return urlOfPath(QFile::encodeName(folder)); };

    // Nothing open yet: the first folder found, hidden folders shown since it is one.
    const auto first = dialogs.makeOpenDialog(nullptr, "WG.WWP", "*.WWP");
    QVERIFY(first->sidebarUrls().contains(url(prefix)));
    QVERIFY(first->sidebarUrls().contains(url(games)));
    QCOMPARE(first->directory().absolutePath(), prefix);
    QVERIFY(first->filter().testFlag(QDir::Hidden));

    // A file open elsewhere: its own folder, with no hidden folders to show there.
    const auto open = dialogs.makeOpenDialog(nullptr, QFile::encodeName(games) + "/WG.WWP", "*.WWP");
    QCOMPARE(open->directory().absolutePath(), games);
    QVERIFY(!open->filter().testFlag(QDir::Hidden));
    QCOMPARE(open->sidebarUrls().count(url(prefix)), 1);

    // Without a search, the dialog has only its own places and starts from the bare name.
    QtDialogs plain(QStringLiteral("Rostermill"));
    const auto bare = plain.makeOpenDialog(nullptr, "WG.WWP", "*.WWP");
    QVERIFY(!bare->sidebarUrls().contains(url(prefix)));
    QVERIFY(!bare->filter().testFlag(QDir::Hidden));
}
