#pragma once

#include <cstdint>
#include <optional>
#include <span>

// A stored sound in the game's one format: a canonical RIFF/WAVE file (44-byte header) of 16-bit
// stereo PCM at 44.1 kHz. The samples stay in the file's bytes; nothing is copied.
class PcmSound {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // The sound in `file`, or nothing when the bytes are not such a file.
    static std::optional<PcmSound> FromWave(std::span<const std::uint8_t> file);

    int Frames() const { return static_cast<int>(m_data.size() / 4); }
    // Sample of a channel (0 left, 1 right) in a frame, as stored.
    std::int16_t Sample(int frame, int channel) const
    {
        const std::size_t at = static_cast<std::size_t>(frame) * 4 + static_cast<std::size_t>(channel) * 2;
        return static_cast<std::int16_t>(m_data[at] | (m_data[at + 1] << 8));
    }

private:
    explicit PcmSound(std::span<const std::uint8_t> data) : m_data(data) {}

    std::span<const std::uint8_t> m_data;
};
