#pragma once

#include <QPainterPath>

// The outline of an eighth note with its stem up: a tilted oval head, a stem rising from the
// head's right side and a flag curving down from the stem's top. Units are the head's height;
// the head's centre is the origin and y grows downwards.
class EighthNote {
public:
    // Thickness of the stem, in head heights; small icons want it thicker than print does.
    explicit EighthNote(double stemWidth);

    QPainterPath Outline() const;

    // Where the outline lies relative to the head's centre; the stem's width does not move it.
    static QRectF Bounds();
    // The x of the stem's right edge, which the stem's width grows leftwards from.
    static double StemRight();

private:
    double m_dStemWidth;
};
