// Draws the window's decorative picture (236 x 236 JPEG), the window's icon (32 x 32,
// 256 colours) and the desktop's icons: PNGs from 16 to 256 pixels, each drawn at its
// own size so every one is sharp, and the same shapes as SVG. Run by hand; the files it
// writes are committed.
// Usage: make_artwork RESOURCE_FOLDER ICON_FOLDER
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

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) return 64;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString iconFolder = QString::fromLocal8Bit(argv[2]);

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

    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter iconPainter(&icon);
    iconPainter.setRenderHint(QPainter::Antialiasing);
    drawEmblem(iconPainter, 32);
    iconPainter.end();
    const QImage indexed = icon.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!indexed.save(folder + "/icon32.png", "PNG")) return 1;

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
