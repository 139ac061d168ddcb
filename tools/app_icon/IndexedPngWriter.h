#pragma once

#include <QByteArray>
#include <QImage>

// Encodes palette images as PNG with 4 bits per pixel (colour type 3), which Qt's own writer
// cannot produce: it always stores palette images with 8 bits per pixel.
class IndexedPngWriter {
public:
    // The image must be Format_Indexed8 with at most 16 colours; the alpha of its colour table
    // becomes the tRNS chunk. Returns an empty array for any other image.
    static QByteArray Encode(const QImage& image);
};
