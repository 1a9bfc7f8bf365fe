// What tells the window that its team file may have changed: the file and its folder are
// watched, since a game that replaces the file by a rename leaves the watch on the file
// with nothing to watch. Behind this seam, so that tests say when a change is reported.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

class FileWatch : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // From now on the file at `path` (as the file system holds it) and its folder; an
    // empty path: nothing. The same path again takes up a file that has taken its place.
    virtual void watch(const QByteArray& path) = 0;

  signals:
    // Something changed at the file or in its folder; a burst of writes gives many.
    void changed();
};

// The system's notifications, through QFileSystemWatcher.
class SystemFileWatch final : public FileWatch {
    Q_OBJECT

  public:
    explicit SystemFileWatch(QObject* parent = nullptr);

    void watch(const QByteArray& path) override;

  private:
    // A file replaced by a rename, or removed and made again, is watched anew.
    void watchWhatIsThere();

    QFileSystemWatcher watcher_;
    QString file_;
    QString folder_;
};
