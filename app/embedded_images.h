// The window's picture and icon, decoded when the program was built (tools/embed_images
// writes their definitions from app/resources), so the start reads no image file.
#pragma once

#include <QImage>

struct EmbeddedImage {
    const unsigned char* bits;
    int width;
    int height;
    int bytesPerLine;
    int format;  // a QImage::Format
    const unsigned int* colors;
    int colorCount;
};

extern const EmbeddedImage kWindowPicture;  // resources/picture.jpg
extern const EmbeddedImage kWindowIcon;     // resources/icon32.png

// The image as reading its file would have given it.
QImage imageOf(const EmbeddedImage& image);
