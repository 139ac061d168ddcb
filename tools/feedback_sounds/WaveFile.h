#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 16-bit stereo PCM sound at 44.1 kHz, left sample first in every frame.
struct StereoSamples {
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
};

constexpr int SAMPLE_RATE = 44100;

// Writes the samples as a canonical 44-byte-header RIFF/WAVE file; false when the file cannot be written.
bool WriteWaveFile(const std::string& path, const StereoSamples& samples);
