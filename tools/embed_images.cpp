// Decodes pictures at build time into a C++ source of their pixels, so that the window
// shows them without reading an image file: Qt's image reader loads every image-format
// plugin it finds before it decodes even a PNG, which costs the window's start several
// milliseconds. The pixels are Qt's own decoding of the file, in the format it gives them.
// Usage: embed_images OUT.cpp NAME=PICTURE...
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>

namespace {

// The pixels and colour table of `image` as arrays, kept to this source.
QByteArray arraysOf(const QByteArray& name, const QImage& image) {
    // Qt wants pixels it is handed to start on four bytes (and each row, as a QImage has).
    QByteArray out = "alignas(16) const unsigned char " + name + "Bits[] = {";
    const uchar* bits = image.constBits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i) {
        if (i % 20 == 0) out += "\n   ";
        out += ' ' + QByteArray::number(bits[i]) + ',';
    }
    out += "\n};\nconst unsigned int " + name + "Colors[] = {";
    for (const QRgb color : image.colorTable()) out += ' ' + QByteArray::number(color) + "u,";
    // An array may not be empty: a picture without a colour table has an unused 0.
    if (image.colorTable().isEmpty()) out += " 0u";
    return out + "};\n";
}

// The image as embedded_images.h declares it, over those arrays.
QByteArray definitionOf(const QByteArray& name, const QImage& image) {
    const auto number = [](auto n) { return QByteArray::number(n); };
    return "const EmbeddedImage " + name + "{" + name + "Bits, " + number(image.width()) + ", " +
           number(image.height()) + ", " + number(image.bytesPerLine()) + ", " +
           number(static_cast<int>(image.format())) + ", " + name + "Colors, " +
           number(image.colorCount()) + "};\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: embed_images OUT.cpp NAME=PICTURE...\n", stderr);
        return 64;
    }
    QByteArray arrays;
    QByteArray definitions;
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const qsizetype eq = arg.indexOf('=');
        if (eq <= 0) {
            std::fprintf(stderr, "embed_images: %s is not NAME=PICTURE\n", argv[i]);
            return 64;
        }
        QImageReader reader(QFile::decodeName(arg.mid(eq + 1)));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "embed_images: %s: %s\n", arg.mid(eq + 1).constData(),
                         reader.errorString().toLocal8Bit().constData());
            return 1;
        }
        arrays += arraysOf(arg.left(eq), image);
        definitions += definitionOf(arg.left(eq), image);
    }
    const QByteArray source =
        "// Made by tools/embed_images from the window's pictures; not edited by hand.\n"
        "#include \"embedded_images.h\"\n\nnamespace {\n" +
        arrays + "}  // namespace\n\n" + definitions;
    QFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.flush()) {
        std::fprintf(stderr, "embed_images: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
