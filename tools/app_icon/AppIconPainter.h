#pragma once

#include <QImage>

// Draws one image of the application icon: three eighth notes, a large cyan one in the middle,
// a smaller magenta one at the upper left and a smaller yellow one at the lower right.
class AppIconPainter {
public:
    // Palette indices; every image carries the whole palette in this order.
    enum Colour { WHITE, MAGENTA, CYAN, YELLOW, TRANSPARENT, COLOUR_COUNT };

    // A square Format_Indexed8 image of the given size. Only the largest size (256) has an
    // opaque white ground; the smaller ones are transparent around the notes.
    static QImage Paint(int size);
};
