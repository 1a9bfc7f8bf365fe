/*
 * Turns an embedded picture's bytes back into a QImage, with its colour table where one was
 * stored.
 */
#include "embedded_images.h"

#include <QList>

QImage imageOf(const EmbeddedImage& image) {
    QImage shown(image.bits, image.width, image.height, image.bytesPerLine,
                 static_cast<QImage::Format>(image.format));
    if (image.colorCount > 0) {
        shown.setColorTable(QList<QRgb>(image.colors, image.colors + image.colorCount));
    }
    return shown;
}
