#include "KeyboardPictures.h"

#include <QColor>
#include <QImage>
#include <algorithm>

#include "KeyboardGeometry.h"
#include "ResourceModule.h"

namespace {

// The right key's name: blue rather than green beside the red, which players who cannot tell red
// from green still tell apart; darker on the white keys, lighter on the black ones.
const QColor RIGHT_ON_WHITE(0, 70, 230);
const QColor RIGHT_ON_BLACK(110, 170, 255);

bool IsBlackKey(int key)
{
    return std::any_of(KeyboardGeometry::BLACK_KEYS.begin(), KeyboardGeometry::BLACK_KEYS.end(),
                       [key](const KeyboardGeometry::BlackKey& black) { return black.key == key; });
}

// A pixel of a pressed key's red name, blended on the key's own colour, in `ink` instead.
QRgb Recoloured(QRgb pressed, bool onBlack, const QColor& ink)
{
    // On white the red name leaves red at full and takes green and blue away; on black it brings red alone.
    const int cover = onBlack ? qRed(pressed) : 255 - qGreen(pressed);
    const int key = onBlack ? 0 : 255;
    const auto blend = [cover, key](int to) { return (key * (255 - cover) + to * cover) / 255; };
    return qRgb(blend(ink.red()), blend(ink.green()), blend(ink.blue()));
}

}  // namespace

std::optional<std::size_t> KeyboardPictures::Slot(KeyHit hit)
{
    if (hit.IsNone())
        return 0;
    if (*hit.key < 0 || *hit.key >= QuizState::KEY_COUNT)
        return std::nullopt;
    return static_cast<std::size_t>(*hit.key) + 1;
}

KeyHit KeyboardPictures::HitOfSlot(std::size_t slot)
{
    return slot == 0 ? KeyHit::None() : KeyHit::Key(static_cast<int>(slot) - 1);
}

QPixmap KeyboardPictures::Of(KeyHit hit)
{
    const auto slot = Slot(hit);
    if (!slot)
        return m_module.LoadBitmap(PictureOfHit(hit));
    auto& picture = m_pictures[*slot];
    if (!picture)
        picture = m_module.LoadBitmap(PictureOfHit(hit));
    return *picture;
}

QPixmap KeyboardPictures::Of(KeyHit played, KeyHit right)
{
    if (right.IsNone() || right == played || !Slot(right))
        return Of(played);
    QImage shown = Of(played).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage unpressed = Of(KeyHit::None()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage pressed = Of(right).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.isNull() || unpressed.size() != shown.size() || pressed.size() != shown.size())
        return Of(played);
    // The right key's pressed picture differs from the unpressed one in its name alone.
    const bool onBlack = IsBlackKey(*right.key);
    const QColor& ink = onBlack ? RIGHT_ON_BLACK : RIGHT_ON_WHITE;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(pressed.constScanLine(y));
        const auto* plain = reinterpret_cast<const QRgb*>(unpressed.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if (from[x] != plain[x])
                to[x] = Recoloured(from[x], onBlack, ink);
        }
    }
    return QPixmap::fromImage(shown);
}

bool KeyboardPictures::DecodeNext()
{
    const auto next = std::find(m_pictures.begin(), m_pictures.end(), std::nullopt);
    if (next == m_pictures.end())
        return false;
    Of(HitOfSlot(static_cast<std::size_t>(next - m_pictures.begin())));
    return true;
}

int KeyboardPictures::Undecoded() const
{
    return static_cast<int>(std::count(m_pictures.begin(), m_pictures.end(), std::nullopt));
}
