#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A Windows bitmap file read byte by byte, for checking the keyboard pictures: the raw header
// fields, the colour table, and the pixels by picture coordinates (row 0 at the top).
class BmpFile {
public:
    struct Colour {
        std::uint8_t r, g, b;
        bool operator==(const Colour&) const = default;
    };

    // No bytes when the file cannot be read.
    explicit BmpFile(const std::string& path);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    std::int32_t I32(std::size_t offset) const;

    // From the information header.
    std::int32_t Width() const { return I32(18); }
    std::int32_t Height() const { return I32(22); }
    int BitsPerPixel() const { return U16(28); }
    std::uint32_t PixelOffset() const { return U32(10); }
    std::size_t RowStride() const;

    // The colour table, as many entries as the header's colours-used field says.
    const std::vector<Colour>& Palette() const { return m_palette; }
    // The reserved fourth byte of every colour-table entry.
    std::vector<std::uint8_t> PaletteReservedBytes() const;
    // The colour-table index of a pixel of an 8-bit file.
    std::uint8_t Index(int x, int y) const;
    Colour Pixel(int x, int y) const;
    // The bytes that pad every row to four bytes.
    std::vector<std::uint8_t> PaddingBytes() const;

private:
    std::size_t RowStart(int y) const;

    std::vector<std::uint8_t> m_bytes;
    std::vector<Colour> m_palette;
};
