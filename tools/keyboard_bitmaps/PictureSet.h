#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

#include "KeyboardArtist.h"
#include "Raster.h"

// The fourteen keyboard pictures made from one drawing: the unpressed keyboard as palette indices
// with its grey palette, and for every key the same picture in colour with that key's label red.
class PictureSet {
public:
    // levels: the drawing's grey level per pixel; palette: the levels in palette order.
    PictureSet(const KeyboardArt& art, const std::vector<std::uint8_t>& levels,
               const std::vector<std::uint8_t>& palette);

    const GreyRaster& Unpressed() const { return m_indices; }
    std::vector<Rgb> Palette() const;
    const RgbRaster& Pressed(int key) const { return m_pressed[static_cast<std::size_t>(key)]; }

    // All fourteen pictures, unpressed first, stacked with a gap, each at the given zoom.
    QImage Preview(int zoom) const;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_palette;
    GreyRaster m_indices;
    std::array<RgbRaster, 13> m_pressed;
};
