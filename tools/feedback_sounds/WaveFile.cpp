#include "WaveFile.h"

#include <fstream>

namespace {

void PutU16(std::vector<char>& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::vector<char>& out, std::uint32_t v)
{
    PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

void PutTag(std::vector<char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WriteWaveFile(const std::string& path, const StereoSamples& samples)
{
    const auto frames = static_cast<std::uint32_t>(samples.left.size());
    const std::uint32_t dataBytes = frames * 4;
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, 2);
    PutU32(bytes, SAMPLE_RATE);
    PutU32(bytes, SAMPLE_RATE * 4);
    PutU16(bytes, 4);
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        PutU16(bytes, static_cast<std::uint16_t>(samples.left[i]));
        PutU16(bytes, static_cast<std::uint16_t>(samples.right[i]));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
