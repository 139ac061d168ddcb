/*
 * Maps points of the picture to keys and keys back to points, from the same edge tables, so that a
 * key's centre hits that key again.
 */
#include "KeyboardGeometry.h"

using namespace KeyboardGeometry;

KeyHit HitTestKeyboard(std::int32_t x, std::int32_t y)
{
    if (y > BLACK_BAND_LAST_ROW) {
        // The edges ascend, so the first one not left of x closes the key: x = 41 passes 40 and
        // stops at 80, key 2.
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

KeyboardGeometry::Point KeyboardGeometry::KeyCentre(int key)
{
    for (const auto& black : BLACK_KEYS) {
        if (black.key == key)
            return {(black.left + black.right) / 2, BLACK_BAND_LAST_ROW / 2};
    }
    std::int32_t left = 0;
    for (const auto& white : WHITE_KEYS) {
        if (white.key == key)
            return {(left + white.rightEdge) / 2, (BLACK_BAND_LAST_ROW + PICTURE_HEIGHT) / 2};
        // Key 2 runs from 41 to 80, so its centre is (60, 96).
        left = white.rightEdge + 1;
    }
    return {-1, -1};
}
