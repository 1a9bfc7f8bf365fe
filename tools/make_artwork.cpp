// Draws the window's decorative picture (236 x 236 JPEG), the window's icon (32 x 32,
// 256 colours) and the desktop's icons: PNGs from 16 to 256 pixels, each drawn at its
// own size so every one is sharp, and the same shapes as SVG; for the Windows program the
// picture as a bitmap and an icon file holding 16 to 256 pixels, with the 32-pixel icon
// also in 256 colours. Run by hand; the files it writes are committed.
// Usage: make_artwork RESOURCE_FOLDER ICON_FOLDER WINDOWS_RESOURCE_FOLDER
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <cmath>

namespace {

// A roster emblem: a shield with a band of eight dots, one per worm of a team.
void drawEmblem(QPainter& p, double size) {
    const double s = size / 236.0;
    QPainterPath shield;
    shield.moveTo(118 * s, 14 * s);
    shield.cubicTo(160 * s, 34 * s, 196 * s, 36 * s, 212 * s, 34 * s);
    shield.cubicTo(214 * s, 120 * s, 186 * s, 184 * s, 118 * s, 222 * s);
    shield.cubicTo(50 * s, 184 * s, 22 * s, 120 * s, 24 * s, 34 * s);
    shield.cubicTo(40 * s, 36 * s, 76 * s, 34 * s, 118 * s, 14 * s);
    QLinearGradient fill(0, 14 * s, 0, 222 * s);
    fill.setColorAt(0, QColor(58, 120, 196));
    fill.setColorAt(1, QColor(22, 52, 110));
    p.setPen(QPen(QColor(240, 200, 80), std::max(1.5, 7 * s)));
    p.setBrush(fill);
    p.drawPath(shield);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(34 * s, 96 * s, 168 * s, 40 * s));
    for (int i = 0; i < 8; ++i) {
        const double cx = (49 + i * 19.5) * s;
        p.setBrush(i % 2 ? QColor(200, 60, 60) : QColor(70, 160, 80));
        p.drawEllipse(QPointF(cx, 116 * s), 7.5 * s, 7.5 * s);
    }
}

QImage emblemIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    drawEmblem(p, size);
    p.end();
    return icon;
}

// One image of an icon file in the bitmap form: the colours bottom row first, then the
// one-bit mask of transparent pixels that older systems draw with.
QByteArray iconBitmap(const QImage& image, const QImage& alpha) {
    const int size = image.width();
    const int bits = image.format() == QImage::Format_Indexed8 ? 8 : 32;
    const int colours = bits == 8 ? 256 : 0;
    const int rowBytes = (size * bits / 8 + 3) / 4 * 4;
    const int maskRowBytes = (size + 31) / 32 * 4;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(40) << qint32(size) << qint32(2 * size) << quint16(1) << quint16(bits)
      << quint32(0) << quint32((rowBytes + maskRowBytes) * size) << qint32(0) << qint32(0)
      << quint32(colours) << quint32(0);
    for (int i = 0; i < colours; ++i) {
        const QRgb c = i < image.colorCount() ? image.color(i) : 0;
        s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            if (bits == 8) {
                row[x] = char(image.pixelIndex(x, y));
            } else {
                const QRgb c = image.pixel(x, y);
                row[4 * x] = char(qBlue(c));
                row[4 * x + 1] = char(qGreen(c));
                row[4 * x + 2] = char(qRed(c));
                row[4 * x + 3] = char(qAlpha(c));
            }
        }
        s.writeRawData(row.constData(), row.size());
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(alpha.pixel(x, y)) < 128) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        s.writeRawData(row.constData(), row.size());
    }
    return out;
}

// The Windows program's icon file: what the desktop picks from at each size and scale.
bool writeIconFile(const QString& path, const QImage& indexed32) {
    struct Entry {
        int size;
        int bits;
        QByteArray data;
    };
    QList<Entry> entries;
    entries.append({32, 8, iconBitmap(indexed32, emblemIcon(32))});
    for (int size : {16, 32, 48}) {
        entries.append({size, 32, iconBitmap(emblemIcon(size), emblemIcon(size))});
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!emblemIcon(256).save(&buffer, "PNG")) return false;
    entries.append({256, 32, png});

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(entries.size());
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (const Entry& e : entries) {
        s << quint8(e.size % 256) << quint8(e.size % 256) << quint8(0)  // colours: 0 is 256 or more
          << quint8(0) << quint16(1) << quint16(e.bits) << quint32(e.data.size()) << offset;
        offset += quint32(e.data.size());
    }
    for (const Entry& e : entries) s.writeRawData(e.data.constData(), e.data.size());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 4) return 64;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString iconFolder = QString::fromLocal8Bit(argv[2]);
    const QString windowsFolder = QString::fromLocal8Bit(argv[3]);

    QImage picture(236, 236, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sky(QPointF(118, 90), 180);
    sky.setColorAt(0, QColor(250, 246, 232));
    sky.setColorAt(1, QColor(196, 214, 230));
    painter.fillRect(picture.rect(), sky);
    for (int i = 0; i < 12; ++i) {  // soft rays behind the shield
        painter.setPen(QPen(QColor(255, 255, 255, 90), 10));
        const double a = i * M_PI / 6;
        painter.drawLine(QPointF(118, 118),
                         QPointF(118 + 200 * std::cos(a), 118 + 200 * std::sin(a)));
    }
    drawEmblem(painter, 236);
    painter.end();
    if (!picture.save(folder + "/picture.jpg", "JPG", 92)) return 1;
    if (!picture.convertToFormat(QImage::Format_RGB888)
             .save(windowsFolder + "/picture.bmp", "BMP")) {
        return 1;
    }

    const QImage indexed =
        emblemIcon(32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!indexed.save(folder + "/icon32.png", "PNG")) return 1;
    if (!writeIconFile(windowsFolder + "/rostermill.ico", indexed)) return 1;

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage png(size, size, QImage::Format_ARGB32);
        png.fill(Qt::transparent);
        QPainter p(&png);
        p.setRenderHint(QPainter::Antialiasing);
        drawEmblem(p, size);
        p.end();
        if (!png.save(QStringLiteral("%1/rostermill-%2.png").arg(iconFolder).arg(size), "PNG")) {
            return 1;
        }
    }
    QSvgGenerator svg;
    svg.setFileName(iconFolder + "/rostermill.svg");
    svg.setSize(QSize(236, 236));
    svg.setViewBox(QRect(0, 0, 236, 236));
    svg.setTitle(QStringLiteral("Rostermill"));
    QPainter svgPainter(&svg);
    drawEmblem(svgPainter, 236);
    return svgPainter.end() ? 0 : 1;
}
