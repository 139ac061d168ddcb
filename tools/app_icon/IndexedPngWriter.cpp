#include "IndexedPngWriter.h"

#include <QtEndian>

#include <array>
#include <cstdint>

namespace {

constexpr int BIT_DEPTH = 4;
constexpr int COLOUR_TYPE_PALETTE = 3;
constexpr int MAX_COLOURS = 16;

std::uint32_t Crc32(const QByteArray& bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendUint32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void AppendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    AppendUint32(out, static_cast<std::uint32_t>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    AppendUint32(out, Crc32(typed));
}

// The image's rows, each led by filter type 0 and packed two pixels a byte, high nibble first.
QByteArray PackedRows(const QImage& image)
{
    const int rowBytes = (image.width() + 1) / 2;
    QByteArray rows;
    rows.reserve(image.height() * (rowBytes + 1));
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        rows.append('\0');
        for (int x = 0; x < image.width(); x += 2) {
            const int high = line[x];
            const int low = x + 1 < image.width() ? line[x + 1] : 0;
            rows.append(static_cast<char>((high << 4) | low));
        }
    }
    return rows;
}

}  // namespace

QByteArray IndexedPngWriter::Encode(const QImage& image)
{
    const auto colours = image.colorTable();
    if (image.format() != QImage::Format_Indexed8 || colours.isEmpty() || colours.size() > MAX_COLOURS)
        return {};

    QByteArray header;
    AppendUint32(header, static_cast<std::uint32_t>(image.width()));
    AppendUint32(header, static_cast<std::uint32_t>(image.height()));
    header.append(char(BIT_DEPTH)).append(char(COLOUR_TYPE_PALETTE));
    header.append(3, '\0');  // deflate compression, adaptive filtering, no interlace

    QByteArray palette;
    QByteArray alphas;
    int lastTranslucent = -1;
    for (int i = 0; i < colours.size(); ++i) {
        const QRgb c = colours[i];
        palette.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        alphas.append(char(qAlpha(c)));
        if (qAlpha(c) != 255)
            lastTranslucent = i;
    }

    // qCompress leads its zlib stream with the uncompressed length, which PNG does not want.
    const QByteArray data = qCompress(PackedRows(image), 9).mid(4);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "PLTE", palette);
    if (lastTranslucent >= 0)
        AppendChunk(png, "tRNS", alphas.left(lastTranslucent + 1));
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", {});
    return png;
}
