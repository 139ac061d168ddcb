#include "KeyboardHitTest.h"

using namespace KeyboardGeometry;

KeyHit HitTestKeyboard(std::int32_t x, std::int32_t y)
{
    if (y > BLACK_BAND_LAST_ROW) {
        for (const auto& white : WHITE_KEYS) {
            if (x <= white.rightEdge)
                return KeyHit::Key(white.key);
        }
        return KeyHit::None();
    }
    for (const auto& black : BLACK_KEYS) {
        if (x >= black.left && x <= black.right)
            return KeyHit::Key(black.key);
    }
    return KeyHit::None();
}

int PictureOfHit(KeyHit hit)
{
    return hit.key ? PICTURE_FIRST_KEY + *hit.key : PICTURE_NO_KEY;
}
