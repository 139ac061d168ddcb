#include "AppIconPainter.h"

#include "EighthNote.h"
#include "HandDrawnIcons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int WHITE_GROUND_SIZE = 256;
// The stem's thickness in head heights, before it is rounded to whole pixels.
constexpr double STEM_WIDTH = 0.2;

// One note of the picture: where the centre of its bounds lies and how tall it is, as fractions
// of the image's side.
struct NotePlacement {
    AppIconPainter::Colour colour;
    double centreX;
    double centreY;
    double height;
};

// The small notes first, so that the large one stays whole where they would meet.
constexpr NotePlacement NOTES[] = {
    {AppIconPainter::MAGENTA, 0.20, 0.27, 0.44},
    {AppIconPainter::YELLOW, 0.80, 0.73, 0.44},
    {AppIconPainter::CYAN, 0.50, 0.50, 0.80},
};

QList<QRgb> Palette()
{
    return {qRgb(255, 255, 255), qRgb(255, 0, 255), qRgb(0, 204, 255), qRgb(255, 255, 0), qRgba(0, 0, 0, 0)};
}

// Marks with the note's colour every pixel that the note covers at least half.
void PaintNote(QImage& image, const NotePlacement& note)
{
    const int size = image.width();
    const QRectF bounds = EighthNote::Bounds();
    const double scale = note.height * size / bounds.height();
    // The stem is a whole number of pixels wide and its edges lie on pixel borders, so that it
    // stays a sharp line at every size.
    const double stemPixels = std::max(1.0, std::round(STEM_WIDTH * scale));
    const double stemRight = note.centreX * size + (EighthNote::StemRight() - bounds.center().x()) * scale;
    const double shiftX = std::round(stemRight) - stemRight;

    QImage coverage(size, size, QImage::Format_Grayscale8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(note.centreX * size + shiftX, note.centreY * size);
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        painter.fillPath(EighthNote(stemPixels / scale).Outline(), Qt::white);
    }
    for (int y = 0; y < size; ++y) {
        const uchar* cover = coverage.constScanLine(y);
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            if (cover[x] >= 128)
                line[x] = static_cast<uchar>(note.colour);
        }
    }
}

void CopyHandDrawn(QImage& image, std::span<const std::string_view> rows)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            switch (rows[y][x]) {
            case 'm':
                line[x] = AppIconPainter::MAGENTA;
                break;
            case 'c':
                line[x] = AppIconPainter::CYAN;
                break;
            case 'y':
                line[x] = AppIconPainter::YELLOW;
                break;
            }
        }
    }
}

}  // namespace

QImage AppIconPainter::Paint(int size)
{
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(Palette());
    image.fill(size == WHITE_GROUND_SIZE ? WHITE : TRANSPARENT);
    const auto handDrawn = HandDrawnIcons::Rows(size);
    if (handDrawn.size() == static_cast<std::size_t>(size)) {
        CopyHandDrawn(image, handDrawn);
        return image;
    }
    for (const auto& note : NOTES)
        PaintNote(image, note);
    return image;
}
