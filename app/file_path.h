// Paths as the file system holds them, bytes in no encoding of their own, beside the text
// people read them as: a file's name need not be UTF-8 to be opened, and its text alone
// could not give the bytes back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the path box and the dialog show of a path; a byte that is no UTF-8 shows as U+FFFD.
QString shownPath(const QByteArray& path);
// A local file's URL keeps the bytes percent-encoded (file:///tmp/%E9quipe); its
// toLocalFile() text would lose those that are no UTF-8.
QByteArray pathOfUrl(const QUrl& url);
QUrl urlOfPath(const QByteArray& path);
