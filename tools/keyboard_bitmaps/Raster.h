#pragma once

#include <cstdint>
#include <vector>

// A picture of one byte per pixel, rows top-down.
struct GreyRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A picture of one colour per pixel, rows top-down.
struct RgbRaster {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};
