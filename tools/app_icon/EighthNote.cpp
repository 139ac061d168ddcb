#include "EighthNote.h"

#include <QTransform>

namespace {

constexpr double HEAD_HALF_WIDTH = 0.70;
constexpr double HEAD_HALF_HEIGHT = 0.48;
constexpr double HEAD_TILT_DEGREES = -22.0;
// The stem's right edge touches the head's rightmost point.
constexpr double STEM_RIGHT = 0.66;
constexpr double STEM_BOTTOM = -0.05;
constexpr double STEM_TOP = -3.3;

}  // namespace

EighthNote::EighthNote(double stemWidth) : m_dStemWidth(stemWidth) {}

QPainterPath EighthNote::Outline() const
{
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), HEAD_HALF_WIDTH, HEAD_HALF_HEIGHT);
    head = QTransform().rotate(HEAD_TILT_DEGREES).map(head);

    QPainterPath stem;
    stem.addRect(QRectF(QPointF(STEM_RIGHT - m_dStemWidth, STEM_TOP), QPointF(STEM_RIGHT, STEM_BOTTOM)));

    // The flag leaves the stem's top, swells to the right and ends in a tip pointing down.
    const double x = STEM_RIGHT;
    const double y = STEM_TOP;
    QPainterPath flag;
    flag.moveTo(x - m_dStemWidth, y);
    flag.lineTo(x, y);
    flag.cubicTo(x + 0.05, y + 0.75, x + 1.25, y + 0.90, x + 0.95, y + 2.30);
    flag.cubicTo(x + 0.90, y + 1.65, x + 0.45, y + 1.40, x, y + 1.30);
    flag.lineTo(x - m_dStemWidth, y + 1.30);
    flag.closeSubpath();

    QPainterPath note = head;
    note.addPath(stem);
    note.addPath(flag);
    note.setFillRule(Qt::WindingFill);
    return note;
}

double EighthNote::StemRight()
{
    return STEM_RIGHT;
}

QRectF EighthNote::Bounds()
{
    return EighthNote(0.2).Outline().boundingRect();
}
