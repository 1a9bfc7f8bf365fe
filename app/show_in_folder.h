// "Show in Folder": the desktop's file manager opened on a file's folder with the file
// selected, or, where no file manager answers for that, the folder opened as any folder
// is. No command line is ever built from the path.
#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QUrl>
#include <functional>

// The file manager's call that shows `path` (as the file system holds it) selected.
QDBusMessage showItemsCall(const QByteArray& path);
// The folder that holds `path`, for when that call finds no file manager.
QUrl folderUrl(const QByteArray& path);
// Asks for the file to be shown and returns at once; the answer comes in the event loop.
// Where neither a file manager nor the folder could be opened, `notShown` is called, at
// once or from the event loop.
void showInFolder(const QByteArray& path, std::function<void()> notShown);
