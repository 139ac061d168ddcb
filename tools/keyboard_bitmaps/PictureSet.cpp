#include "PictureSet.h"

#include <QPainter>

namespace {

QImage ToImage(const RgbRaster& raster)
{
    QImage image(raster.width, raster.height, QImage::Format_RGB32);
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const auto& p = raster.pixels[static_cast<std::size_t>(y * raster.width + x)];
            image.setPixel(x, y, qRgb(p.r, p.g, p.b));
        }
    }
    return image;
}

}  // namespace

PictureSet::PictureSet(const KeyboardArt& art, const std::vector<std::uint8_t>& levels,
                       const std::vector<std::uint8_t>& palette)
    : m_width(art.width),
      m_height(art.height),
      m_palette(palette)
{
    std::array<std::uint8_t, 256> entryOfLevel{};
    for (std::size_t entry = 0; entry < palette.size(); ++entry)
        entryOfLevel[palette[entry]] = static_cast<std::uint8_t>(entry);

    m_indices = {m_width, m_height, {}};
    RgbRaster grey{m_width, m_height, {}};
    for (const auto level : levels) {
        m_indices.pixels.push_back(entryOfLevel[level]);
        grey.pixels.push_back({level, level, level});
    }
    for (const auto& label : art.labels) {
        auto& pressed = m_pressed[static_cast<std::size_t>(label.key)];
        pressed = grey;
        for (const auto i : label.pixels) {
            const auto g = levels[i];
            pressed.pixels[i] = label.onBlackKey ? Rgb{g, 0, 0} : Rgb{255, g, g};
        }
    }
}

std::vector<Rgb> PictureSet::Palette() const
{
    std::vector<Rgb> palette;
    for (const auto level : m_palette)
        palette.push_back({level, level, level});
    return palette;
}

QImage PictureSet::Preview(int zoom) const
{
    constexpr int GAP = 4;
    const int count = static_cast<int>(m_pressed.size()) + 1;
    QImage sheet(m_width * zoom, (m_height * zoom + GAP) * count, QImage::Format_RGB32);
    sheet.fill(QColor(128, 160, 192));
    QPainter painter(&sheet);
    RgbRaster unpressed{m_width, m_height, {}};
    for (const auto entry : m_indices.pixels)
        unpressed.pixels.push_back({m_palette[entry], m_palette[entry], m_palette[entry]});
    int top = 0;
    for (int i = 0; i < count; ++i) {
        const auto image = ToImage(i == 0 ? unpressed : m_pressed[static_cast<std::size_t>(i - 1)]);
        painter.drawImage(QRect(0, top, m_width * zoom, m_height * zoom), image);
        top += m_height * zoom + GAP;
    }
    return sheet;
}
