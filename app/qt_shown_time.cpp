#include "qt_shown_time.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

QString shownTime(std::chrono::system_clock::time_point when) {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(since.count());
    const QLocale locale = QLocale::system();
    // The long time format is the one with seconds (two copies may be a minute apart or
    // less); its time zone says nothing to someone who reads their own local time.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(at.time(), timeFormat.trimmed());
}
