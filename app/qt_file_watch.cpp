/*
 * Watches one file and its folder through QFileSystemWatcher. watch() switches paths, and it drops
 * the old watches only when the path differs. Each notification re-adds whichever of the two now
 * exists but is no longer watched, then emits changed().
 */
#include "qt_file_watch.h"

#include <QFile>
#include <QFileInfo>

SystemFileWatch::SystemFileWatch(QObject* parent) : FileWatch(parent) {
    const auto seen = [this] {
        watchWhatIsThere();
        emit changed();
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, seen);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, seen);
}

void SystemFileWatch::watch(const QByteArray& path) {
    const QString file = path.isEmpty() ? QString() : QFile::decodeName(path);
    if (file != file_) {
        // Not for the same path: a change between letting go and taking up again would be
        // missed.
        if (const QStringList all = watcher_.files() + watcher_.directories(); !all.isEmpty()) {
            watcher_.removePaths(all);
        }
        file_ = file;
        folder_ = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    }
    watchWhatIsThere();
}

void SystemFileWatch::watchWhatIsThere() {
    // A path that does not exist yet is skipped; a later folder notification adds the file once it
    // appears.
    if (!folder_.isEmpty() && !watcher_.directories().contains(folder_) &&
        QFileInfo::exists(folder_)) {
        watcher_.addPath(folder_);
    }
    if (!file_.isEmpty() && !watcher_.files().contains(file_) && QFileInfo::exists(file_)) {
        watcher_.addPath(file_);
    }
}
