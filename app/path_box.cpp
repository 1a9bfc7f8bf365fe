/*
 * Works out how many pixels the path box leaves for text, then hands the path, the home folder and
 * the other found files, all as the box shows them, to the shared elision routine with a width
 * test.
 */
#include "path_box.h"

#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "editor/path_elision.h"
#include "file_path.h"

namespace {

// QLineEdit keeps this many pixels clear on either side of its text, beside its style's.
constexpr int kLineEditSideMargin = 2;

// Lays out the box as QLineEdit does: the style's contents rectangle for a sunken frame, less the
// text margins and the fixed side margin on each side.
int textRoom(const QLineEdit& box) {
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = box.rect();
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box);
    const QMargins margins = box.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditSideMargin;
}

}  // namespace

QString fittedPath(const QLineEdit& box, const QString& path,
                   const std::vector<std::string>& found) {
    const QFontMetrics metrics(box.font());
    const int room = textRoom(box);
    const auto fits = [&](const std::string& text) {
        // A candidate fits when its advance in the box's font is at most the room; with 200 pixels
        // of room, a 198-pixel text fits and a 201-pixel one does not.
        return metrics.horizontalAdvance(QString::fromStdString(text)) <= room;
    };
    // Compared as the box shows them, in the same text as `path`.
    std::vector<std::string> others;
    for (const std::string& file : found) {
        others.push_back(shownPath(QByteArray::fromStdString(file)).toStdString());
    }
    return QString::fromStdString(editor::elidedPath(path.toStdString(),
                                                     teamfile::paths::PathStyle::kPosix,
                                                     QDir::homePath().toStdString(), others, fits));
}
