#include "file_path.h"

#include <QFile>

QString shownPath(const QByteArray& path) {
    return QFile::decodeName(path);
}

QByteArray pathOfUrl(const QUrl& url) {
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // As toLocalFile() gives it: a host other than this one leads the path.
    if (!url.host().isEmpty()) path.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
    return path;
}

QUrl urlOfPath(const QByteArray& path) {
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}
