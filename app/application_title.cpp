/*
 * Titles the program from its path: the file name before its first dot, with all but the first
 * letter lowercased.
 */
#include "application_title.h"

QString applicationTitleFromPath(const QString& executablePath) {
    QString name = executablePath.section(QLatin1Char('/'), -1);
    name = name.left(name.indexOf(QLatin1Char('.')));  // indexOf -1 keeps it whole
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}
