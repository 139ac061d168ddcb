#pragma once

#include <array>
#include <cstdint>

#include "KeyHit.h"

// Geometry of the one-octave keyboard picture, in picture coordinates: pixels from the picture's
// top-left corner, x from 0 to 320 and y from 0 to 127. Every range is inclusive.
namespace KeyboardGeometry {

constexpr int PICTURE_WIDTH = 321;
constexpr int PICTURE_HEIGHT = 128;

// Where the dialog places the picture's top-left corner in its client area, in pixels.
constexpr int PICTURE_ORIGIN_X = 12;
constexpr int PICTURE_ORIGIN_Y = 44;

// Rows 0 to 64 form the black-key band; the white-key band lies below it.
constexpr std::int32_t BLACK_BAND_LAST_ROW = 64;

struct WhiteKey {
    std::int32_t rightEdge;  // the separator line (or right frame column) closing the key
    int key;
};
constexpr std::array<WhiteKey, 8> WHITE_KEYS{{
    {40, 0},
    {80, 2},
    {120, 4},
    {160, 5},
    {200, 7},
    {240, 9},
    {280, 11},
    {320, 12},
}};

struct BlackKey {
    std::int32_t left;
    std::int32_t right;
    int key;
};
constexpr std::array<BlackKey, 5> BLACK_KEYS{{
    {28, 52, 1},
    {68, 92, 3},
    {148, 172, 6},
    {188, 212, 8},
    {228, 252, 10},
}};

// The next octave's C sharp, cut off by the right frame: drawn, but no key.
constexpr std::int32_t CUT_OFF_KEY_LEFT = 308;

struct Point {
    std::int32_t x;
    std::int32_t y;
};
// The middle of key `key` (0 to 12): of its columns, and of its band's rows.
Point KeyCentre(int key);

}  // namespace KeyboardGeometry

// Bitmap numbers of the keyboard pictures.
constexpr int PICTURE_NO_KEY = 101;
constexpr int PICTURE_FIRST_KEY = 200;

// The key under a point of the picture, or none. The white band has no bound on the left
// (negative x is key 0) nor below; the black band has none above.
KeyHit HitTestKeyboard(std::int32_t x, std::int32_t y);

// The bitmap showing a hit: 101 for none, 200 + k for key k.
int PictureOfHit(KeyHit hit);
