#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

// Windows bitmap files: a file header, a 40-byte information header, uncompressed rows stored
// bottom-up and padded to four bytes, 3780 pixels per metre (96 dpi) on both axes.
namespace BmpEncoder {

// 8 bits per pixel: each byte of the raster is an index into the palette, which is written
// as the file's colour table of exactly palette.size() entries.
std::vector<std::uint8_t> Indexed(const GreyRaster& indices, const std::vector<Rgb>& palette);

// 24 bits per pixel, no colour table.
std::vector<std::uint8_t> TrueColour(const RgbRaster& picture);

}  // namespace BmpEncoder
