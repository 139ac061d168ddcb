#include "Mask.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Shaping.h"

namespace {

constexpr int MASK_FRAMES = SAMPLE_RATE;
// Tones start every 25 ms; each lasts 90 ms, so three or four sound at once.
constexpr double TONE_STEP_S = 0.025;
constexpr double TONE_LENGTH_S = 0.090;
constexpr double EDGE_S = 0.010;
// From C2 to B6: each pitch class in five octaves.
constexpr int LOWEST_NOTE = 36;
constexpr int OCTAVES = 5;
constexpr int PITCH_CLASSES = 12;
constexpr int PEAK = 11626;  // -9 dBFS

double NoteHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

}  // namespace

StereoSamples MakeMask()
{
    std::vector<double> left(MASK_FRAMES, 0.0);
    std::vector<double> right(MASK_FRAMES, 0.0);
    Noise draw(10002);
    const int length = FrameAt(TONE_LENGTH_S);
    // The last tone ends with the sound, so it neither clicks out nor is cut off.
    const int tones = (MASK_FRAMES - length) / FrameAt(TONE_STEP_S) + 1;
    const int edge = FrameAt(EDGE_S);
    // The pitch classes go round in a shuffled order, so every twelve tones hold each of them once.
    std::vector<int> order(PITCH_CLASSES);
    for (int t = 0; t < tones; ++t) {
        if (t % PITCH_CLASSES == 0) {
            for (int i = 0; i < PITCH_CLASSES; ++i)
                order[i] = i;
            for (int i = PITCH_CLASSES - 1; i > 0; --i)
                std::swap(order[i], order[static_cast<int>((draw.Uniform() + 1.0) / 2.0 * (i + 1)) % (i + 1)]);
        }
        const int octave = static_cast<int>((draw.Uniform() + 1.0) / 2.0 * OCTAVES) % OCTAVES;
        const double hz = NoteHz(LOWEST_NOTE + 12 * octave + order[t % PITCH_CLASSES]);
        const double pan = 0.5 + 0.35 * draw.Uniform();
        const int start = FrameAt(t * TONE_STEP_S);
        for (int i = 0; i < length; ++i) {
            const double envelope =
                RaisedCosine(static_cast<double>(i) / edge) * RaisedCosine(static_cast<double>(length - i) / edge);
            const double s = envelope * std::sin(2.0 * std::numbers::pi * hz * i / SAMPLE_RATE);
            left[start + i] += s * (1.0 - pan);
            right[start + i] += s * pan;
        }
    }
    double peak = 0.0;
    for (int i = 0; i < MASK_FRAMES; ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    StereoSamples out;
    out.left.resize(MASK_FRAMES);
    out.right.resize(MASK_FRAMES);
    for (int i = 0; i < MASK_FRAMES; ++i) {
        out.left[i] = static_cast<std::int16_t>(std::lround(left[i] / peak * PEAK));
        out.right[i] = static_cast<std::int16_t>(std::lround(right[i] / peak * PEAK));
    }
    return out;
}
