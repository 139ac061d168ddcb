#include "BmpEncoder.h"

namespace {

constexpr std::uint32_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::int32_t PIXELS_PER_METRE = 3780;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t RowStride(int width, int bitsPerPixel)
{
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31u) / 32u * 4u;
}

// Both headers; the caller appends the colour table and the rows.
std::vector<std::uint8_t> Headers(int width, int height, int bitsPerPixel, std::uint32_t paletteEntries)
{
    const std::uint32_t imageSize = RowStride(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
    const std::uint32_t offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4u * paletteEntries;
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offset);

    Put32(out, INFO_HEADER_SIZE);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    Put16(out, 1);                                   // planes
    Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB, uncompressed
    Put32(out, imageSize);
    Put32(out, static_cast<std::uint32_t>(PIXELS_PER_METRE));
    Put32(out, static_cast<std::uint32_t>(PIXELS_PER_METRE));
    Put32(out, paletteEntries);  // colours used
    Put32(out, 0);               // all colours important
    return out;
}

void PadRow(std::vector<std::uint8_t>& out, std::size_t rowStart, std::uint32_t stride)
{
    while (out.size() - rowStart < stride)
        out.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> BmpEncoder::Indexed(const GreyRaster& indices, const std::vector<Rgb>& palette)
{
    auto out = Headers(indices.width, indices.height, 8, static_cast<std::uint32_t>(palette.size()));
    for (const auto& entry : palette) {
        out.push_back(entry.b);
        out.push_back(entry.g);
        out.push_back(entry.r);
        out.push_back(0);
    }
    const auto stride = RowStride(indices.width, 8);
    for (int y = indices.height - 1; y >= 0; --y) {
        const auto rowStart = out.size();
        for (int x = 0; x < indices.width; ++x)
            out.push_back(indices.At(x, y));
        PadRow(out, rowStart, stride);
    }
    return out;
}

std::vector<std::uint8_t> BmpEncoder::TrueColour(const RgbRaster& picture)
{
    auto out = Headers(picture.width, picture.height, 24, 0);
    const auto stride = RowStride(picture.width, 24);
    for (int y = picture.height - 1; y >= 0; --y) {
        const auto rowStart = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const auto& p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        PadRow(out, rowStart, stride);
    }
    return out;
}
