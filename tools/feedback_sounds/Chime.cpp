#include "Chime.h"

#include <cmath>
#include <numbers>

#include "Shaping.h"

namespace {

constexpr int CHIME_FRAMES = 79488;
constexpr int PEAK_FIRST_TONE = 25549;
constexpr int PEAK_SECOND_TONE = 25440;
// The right channel is about 0.7 dB quieter than the left.
constexpr double RIGHT_LEVEL_DB = -0.7;
constexpr double ATTACK_SECONDS = 0.002;

struct Partial {
    int multiple;
    double db;          // relative to the lowest partial
    double rightPhase;  // radians; the left channel starts every partial in cosine phase
};

struct Tone {
    double fundamental;
    std::vector<Partial> partials;
    double strikeSeconds;
    std::vector<LevelPoint> level;  // short-term level in dBFS
    bool ripple;                    // a slow wobble of the level in the tail
};

// Renders one tone into float buffers in sample units, short-term level following tone.level.
void RenderTone(const Tone& tone, std::vector<double>& left, std::vector<double>& right)
{
    double power = 0.0;
    for (const Partial& p : tone.partials)
        power += DbToGain(p.db) * DbToGain(p.db) / 2.0;
    const double toRms = 1.0 / std::sqrt(power);
    const double rightGain = DbToGain(RIGHT_LEVEL_DB);
    const int strike = FrameAt(tone.strikeSeconds);
    for (int i = strike; i < CHIME_FRAMES; ++i) {
        const double seconds = static_cast<double>(i) / SAMPLE_RATE;
        const double since = static_cast<double>(i - strike) / SAMPLE_RATE;
        double gain = DbToGain(LevelAt(tone.level, seconds)) * toRms * 32768.0;
        gain *= RaisedCosine(since / ATTACK_SECONDS);
        if (tone.ripple && seconds > 0.6)
            gain *= 1.0 + 0.07 * RaisedCosine((seconds - 0.6) / 0.2) *
                              std::sin(2.0 * std::numbers::pi * 2.5 * (seconds - 0.6));
        double l = 0.0;
        double r = 0.0;
        for (const Partial& p : tone.partials) {
            const double phase = 2.0 * std::numbers::pi * tone.fundamental * p.multiple * since;
            l += DbToGain(p.db) * std::cos(phase);
            r += DbToGain(p.db) * std::cos(phase + p.rightPhase);
        }
        left[i] += gain * l;
        right[i] += gain * rightGain * r;
    }
}

Tone FirstTone()
{
    return {2637.02,
            {{1, 0.0, 0.0}, {2, 0.0, 0.35}, {4, -18.0, 1.1}, {5, -23.5, 2.3}},
            0.096,
            {{0.098, -9.0}, {0.15, -20.0}, {0.22, -30.0}, {0.336, -40.0}, {0.5, -75.0}, {0.6, -200.0}},
            false};
}

Tone SecondTone()
{
    return {2093.00,
            {{1, 0.0, 0.0}, {2, -2.0, 0.4}, {4, -14.0, 1.3}, {5, -23.5, 2.1}, {6, -33.5, 0.7}},
            0.336,
            {{0.338, -9.0},
             {0.41, -20.0},
             {0.48, -30.0},
             {0.60, -40.0},
             {0.75, -50.0},
             {0.99, -60.0},
             {1.10, -70.0},
             {1.30, -80.0},
             {1.751, -105.0}},
            true};
}

}  // namespace

StereoSamples MakeChime()
{
    const int silenceEnd = FrameAt(0.022);
    const int secondStrike = FrameAt(0.336);
    const int tailSilence = FrameAt(1.751);

    // The faint noise floor of the recording, independent in the two channels.
    std::vector<double> noiseLeft(CHIME_FRAMES, 0.0);
    std::vector<double> noiseRight(CHIME_FRAMES, 0.0);
    Noise noise(10000);
    for (int i = silenceEnd; i < tailSilence; ++i) {
        noiseLeft[i] = noise.Sample(2);
        noiseRight[i] = noise.Sample(2);
    }

    std::vector<double> firstLeft(CHIME_FRAMES, 0.0);
    std::vector<double> firstRight(CHIME_FRAMES, 0.0);
    RenderTone(FirstTone(), firstLeft, firstRight);
    std::vector<double> secondLeft(CHIME_FRAMES, 0.0);
    std::vector<double> secondRight(CHIME_FRAMES, 0.0);
    RenderTone(SecondTone(), secondLeft, secondRight);

    // The left channel holds the loudest samples: set each tone's peak there.
    const int firstStrike = FrameAt(0.096);
    const double k1 = ScaleForPeak(firstLeft, noiseLeft, firstStrike, secondStrike, PEAK_FIRST_TONE);
    std::vector<double> underSecond(CHIME_FRAMES);
    for (int i = 0; i < CHIME_FRAMES; ++i)
        underSecond[i] = k1 * firstLeft[i] + noiseLeft[i];
    const double k2 = ScaleForPeak(secondLeft, underSecond, secondStrike, CHIME_FRAMES, PEAK_SECOND_TONE);

    StereoSamples out;
    out.left.resize(CHIME_FRAMES);
    out.right.resize(CHIME_FRAMES);
    for (int i = 0; i < CHIME_FRAMES; ++i) {
        if (i < silenceEnd || i >= tailSilence)
            continue;
        const double l = k1 * firstLeft[i] + k2 * secondLeft[i] + noiseLeft[i];
        const double r = k1 * firstRight[i] + k2 * secondRight[i] + noiseRight[i];
        out.left[i] = static_cast<std::int16_t>(std::lround(l));
        out.right[i] = static_cast<std::int16_t>(std::lround(r));
    }
    return out;
}
