/*
 * Passes the executable's file name as UTF-16 to the shared title routine, which lower-cases the
 * rest through Qt.
 */
#include "qt_application_title.h"

#include "editor/application_title.h"

QString applicationTitleFromPath(const QString& executablePath) {
    // Section -1 is the text after the last slash; a path without a slash comes back whole.
    const QString name = executablePath.section(QLatin1Char('/'), -1);
    const std::u16string title = editor::applicationTitle(
        std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()),
                            static_cast<std::size_t>(name.size())),
        [](std::u16string_view rest) {
            return QString::fromUtf16(rest.data(), rest.size()).toLower().toStdU16String();
        });
    return QString::fromStdU16String(title);
}
