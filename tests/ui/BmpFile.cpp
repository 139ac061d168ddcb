#include "BmpFile.h"

#include <fstream>
#include <iterator>

BmpFile::BmpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (m_bytes.size() < 54)
        return;
    const std::size_t table = 14 + U32(14);
    for (std::uint32_t i = 0; i < U32(46); ++i) {
        const std::size_t at = table + 4 * i;
        m_palette.push_back({m_bytes.at(at + 2), m_bytes.at(at + 1), m_bytes.at(at)});
    }
}

std::uint16_t BmpFile::U16(std::size_t offset) const
{
    return static_cast<std::uint16_t>(m_bytes.at(offset) | m_bytes.at(offset + 1) << 8);
}

std::uint32_t BmpFile::U32(std::size_t offset) const
{
    return static_cast<std::uint32_t>(U16(offset)) | static_cast<std::uint32_t>(U16(offset + 2)) << 16;
}

std::int32_t BmpFile::I32(std::size_t offset) const
{
    return static_cast<std::int32_t>(U32(offset));
}

std::size_t BmpFile::RowStride() const
{
    return (static_cast<std::size_t>(Width()) * static_cast<std::size_t>(BitsPerPixel()) + 31) / 32 * 4;
}

std::vector<std::uint8_t> BmpFile::PaletteReservedBytes() const
{
    std::vector<std::uint8_t> reserved;
    const std::size_t table = 14 + U32(14);
    for (std::uint32_t i = 0; i < U32(46); ++i)
        reserved.push_back(m_bytes.at(table + 4 * i + 3));
    return reserved;
}

// Rows are stored bottom-up: picture row 0 is the last stored row.
std::size_t BmpFile::RowStart(int y) const
{
    return PixelOffset() + static_cast<std::size_t>(Height() - 1 - y) * RowStride();
}

std::uint8_t BmpFile::Index(int x, int y) const
{
    return m_bytes.at(RowStart(y) + static_cast<std::size_t>(x));
}

BmpFile::Colour BmpFile::Pixel(int x, int y) const
{
    if (BitsPerPixel() == 8)
        return Palette().at(Index(x, y));
    const std::size_t at = RowStart(y) + 3 * static_cast<std::size_t>(x);
    return {m_bytes.at(at + 2), m_bytes.at(at + 1), m_bytes.at(at)};
}

std::vector<std::uint8_t> BmpFile::PaddingBytes() const
{
    std::vector<std::uint8_t> padding;
    const std::size_t used = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(BitsPerPixel()) / 8;
    for (int y = 0; y < Height(); ++y) {
        for (std::size_t i = used; i < RowStride(); ++i)
            padding.push_back(m_bytes.at(RowStart(y) + i));
    }
    return padding;
}
