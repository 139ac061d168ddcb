#include "PcmSound.h"

#include <cstring>

namespace {

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag)
{
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<PcmSound> PcmSound::FromWave(std::span<const std::uint8_t> file)
{
    constexpr std::size_t HEADER = 44;
    if (file.size() < HEADER)
        return std::nullopt;
    const std::uint32_t dataBytes = U32(file, 40);
    const bool canonical = Tag(file, 0, "RIFF") && U32(file, 4) == file.size() - 8 && Tag(file, 8, "WAVE") &&
                           Tag(file, 12, "fmt ") && U32(file, 16) == 16 && Tag(file, 36, "data") &&
                           dataBytes == file.size() - HEADER && dataBytes % 4 == 0;
    const bool format = U16(file, 20) == 1 && U16(file, 22) == 2 && U32(file, 24) == SAMPLE_RATE &&
                        U32(file, 28) == SAMPLE_RATE * 4 && U16(file, 32) == 4 && U16(file, 34) == 16;
    if (!canonical || !format)
        return std::nullopt;
    return PcmSound(file.subspan(HEADER));
}
