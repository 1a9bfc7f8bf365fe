#include "show_in_folder.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "file_path.h"

namespace {

// A URL names a file from the root: a path given relative to the working folder, as a
// command line may give it, is made whole first.
QByteArray wholePath(const QByteArray& path) {
    if (path.startsWith('/')) return path;
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

}  // namespace

QDBusMessage showItemsCall(const QByteArray& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The URL keeps the path's bytes percent-encoded; no start-up notification id.
    call << QStringList{QString::fromLatin1(urlOfPath(wholePath(path)).toEncoded())} << QString();
    return call;
}

QUrl folderUrl(const QByteArray& path) {
    const QByteArray whole = wholePath(path);
    const qsizetype slash = whole.lastIndexOf('/');
    return urlOfPath(slash == 0 ? QByteArray("/") : whole.left(slash));
}

void showInFolder(const QByteArray& path, std::function<void()> notShown) {
    // With no program for folders either, Qt says so only on the console.
    const auto openFolder = [path, notShown] {
        if (!QDesktopServices::openUrl(folderUrl(path))) notShown();
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return;
    }
    // The file manager may have to be started first: its answer is not waited for, and
    // an error (no such service on this desktop) opens the folder instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItemsCall(path)));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [openFolder](QDBusPendingCallWatcher* call) {
                         if (call->isError()) openFolder();
                         call->deleteLater();
                     });
}
