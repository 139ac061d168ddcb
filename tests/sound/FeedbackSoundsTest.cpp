// The stored feedback sounds, as built into the program: format, lengths, timing, pitch, level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "AudioAnalysis.h"
#include "EmbeddedSounds.h"
#include "PcmSound.h"

namespace {

constexpr double RATE = 44100.0;

std::size_t At(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * RATE));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string Tag(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// One channel of a stored sound, read straight from the file's bytes.
std::vector<double> Channel(int id, int channel)
{
    const auto file = EmbeddedSound(id);
    std::vector<double> out;
    for (std::size_t at = 44 + 2 * static_cast<std::size_t>(channel); at + 1 < file.size(); at += 4)
        out.push_back(static_cast<std::int16_t>(U16(file, at)) / 32768.0);
    return out;
}

bool AllZero(const std::vector<double>& x, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i)
        if (x[i] != 0.0)
            return false;
    return true;
}

int PeakSample(int id, std::size_t first, std::size_t last)
{
    double peak = 0.0;
    for (int channel = 0; channel < 2; ++channel) {
        const auto x = Channel(id, channel);
        for (std::size_t i = first; i < std::min(last, x.size()); ++i)
            peak = std::max(peak, std::abs(x[i]));
    }
    return static_cast<int>(std::lround(peak * 32768.0));
}

struct HeaderCase {
    int id;
    std::uint32_t fileLength;
    std::uint32_t riffSize;
    std::uint32_t dataLength;
    int frames;
};

void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << "sound " << c.id;
}

class WaveHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(WaveHeader, IsCanonicalPcm16StereoWithTheStoredLengths)
{
    const HeaderCase c = GetParam();
    const auto file = EmbeddedSound(c.id);
    ASSERT_EQ(file.size(), c.fileLength);
    EXPECT_EQ(Tag(file, 0), "RIFF");
    EXPECT_EQ(U32(file, 4), c.riffSize);
    EXPECT_EQ(Tag(file, 8), "WAVE");
    EXPECT_EQ(Tag(file, 12), "fmt ");
    EXPECT_EQ(U32(file, 16), 16u);
    EXPECT_EQ(U16(file, 20), 1);  // PCM
    EXPECT_EQ(U16(file, 22), 2);
    EXPECT_EQ(U32(file, 24), 44100u);
    EXPECT_EQ(U32(file, 28), 176400u);
    EXPECT_EQ(U16(file, 32), 4);
    EXPECT_EQ(U16(file, 34), 16);
    EXPECT_EQ(Tag(file, 36), "data");
    EXPECT_EQ(U32(file, 40), c.dataLength);
    const auto sound = PcmSound::FromWave(file);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->Frames(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Sounds, WaveHeader,
                         testing::Values(HeaderCase{10000, 317996, 317988, 317952, 79488},
                                         HeaderCase{10001, 96812, 96804, 96768, 24192},
                                         HeaderCase{10002, 176444, 176436, 176400, 44100}),
                         [](const auto& info) { return "Sound" + std::to_string(info.param.id); });

TEST(WaveHeader, OnlyTheThreeSoundsAreStored)
{
    EXPECT_TRUE(EmbeddedSound(9999).empty());
    EXPECT_TRUE(EmbeddedSound(10003).empty());
    EXPECT_TRUE(EmbeddedSound(101).empty());
}

// --- Right-answer chime (10000) ---

TEST(Chime, SilenceAndNearSilenceRegions)
{
    for (int channel = 0; channel < 2; ++channel) {
        const auto x = Channel(10000, channel);
        EXPECT_TRUE(AllZero(x, 0, At(0.022)));
        EXPECT_FALSE(AllZero(x, At(0.022), At(0.096)));
        EXPECT_LT(audio::MaxShortTermDb(x, At(0.022), At(0.095)), -45.0);
        EXPECT_TRUE(AllZero(x, At(1.751), x.size()));
        EXPECT_FALSE(AllZero(x, At(1.74), At(1.751)));
    }
}

TEST(Chime, TonesStrikeAt96And336Milliseconds)
{
    const auto x = Channel(10000, 0);
    EXPECT_LT(audio::RmsDb(x, At(0.085), At(0.095)), -45.0);
    EXPECT_NEAR(audio::RmsDb(x, At(0.098), At(0.108)), -9.0, 1.5);
    EXPECT_LT(audio::RmsDb(x, At(0.325), At(0.335)), -35.0);
    EXPECT_NEAR(audio::RmsDb(x, At(0.338), At(0.348)), -9.0, 1.5);
    // Full level within about 2 ms of each strike.
    EXPECT_GT(audio::PeakDb(x, At(0.096), At(0.0985)), -4.0);
    EXPECT_GT(audio::PeakDb(x, At(0.336), At(0.3385)), -4.0);
}

struct PartialCase {
    double from;
    double to;
    double fundamental;
    // Allowed level ranges of partials 2, 4, 5 (and 6) relative to the first, in dB.
    std::vector<std::pair<double, double>> relative;
};

void PrintTo(const PartialCase& c, std::ostream* out)
{
    *out << c.fundamental << " Hz";
}

class ChimeTone : public testing::TestWithParam<PartialCase> {};

TEST_P(ChimeTone, PitchAndPartialsWithoutTheThird)
{
    const PartialCase c = GetParam();
    const auto x = Channel(10000, 0);
    const std::size_t first = At(c.from);
    const std::size_t last = At(c.to);
    EXPECT_NEAR(audio::StrongestFrequency(x, first, last, 1500.0, 3500.0, 1.0), c.fundamental, 5.0);
    const double base = audio::PeakNear(x, first, last, c.fundamental);
    EXPECT_LT(audio::PeakNear(x, first, last, 3 * c.fundamental) - base, -40.0) << "third partial";
    for (std::size_t k = 0; k < c.relative.size(); ++k) {
        const double multiple = k < 1 ? 2 : static_cast<double>(k) + 3;
        const double level = audio::PeakNear(x, first, last, multiple * c.fundamental) - base;
        EXPECT_GE(level, c.relative[k].first) << "partial " << multiple;
        EXPECT_LE(level, c.relative[k].second) << "partial " << multiple;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tones, ChimeTone,
    testing::Values(PartialCase{0.1, 0.3, 2637.0, {{-1.0, 1.0}, {-25.0, -12.0}, {-25.5, -21.5}}},
                    PartialCase{0.34, 1.0, 2093.0, {{-3.0, -1.0}, {-17.0, -11.0}, {-27.0, -20.0}, {-36.0, -31.0}}}),
    [](const auto& info) { return std::to_string(std::lround(info.param.fundamental)) + "Hz"; });

TEST(Chime, PeakSamplesOfTheTwoTones)
{
    EXPECT_EQ(PeakSample(10000, At(0.096), At(0.336)), 25549);
    EXPECT_EQ(PeakSample(10000, At(0.336), 79488), 25440);
}

class ChimeDecay : public testing::TestWithParam<std::pair<double, double>> {};

// The level passes below `dbfs` at about `seconds` (within 20 ms).
TEST_P(ChimeDecay, SecondToneRingsDown)
{
    const auto [seconds, dbfs] = GetParam();
    const auto x = Channel(10000, 0);
    EXPECT_GT(audio::RmsDb(x, At(seconds - 0.03), At(seconds - 0.02)), dbfs);
    EXPECT_LT(audio::RmsDb(x, At(seconds + 0.02), At(seconds + 0.03)), dbfs);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChimeDecay,
                         testing::Values(std::pair{0.15, -20.0}, std::pair{0.22, -30.0}, std::pair{0.41, -20.0},
                                         std::pair{0.48, -30.0}, std::pair{0.60, -40.0}, std::pair{0.75, -50.0},
                                         std::pair{0.99, -60.0}, std::pair{1.10, -70.0}),
                         [](const auto& info) {
                             return "Below" + std::to_string(std::lround(-info.param.second)) + "DbAt" +
                                    std::to_string(std::lround(info.param.first * 1000.0)) + "Ms";
                         });

TEST(Chime, LeftSlightlyLouderAndChannelsNotIdentical)
{
    const auto left = Channel(10000, 0);
    const auto right = Channel(10000, 1);
    const double difference = audio::RmsDb(left, 0, left.size()) - audio::RmsDb(right, 0, right.size());
    EXPECT_NEAR(difference, 0.7, 0.2);
    EXPECT_NE(left, right);
}

// --- Wrong-answer buzzer (10001) ---

TEST(Buzzer, SilenceAndNearSilenceRegions)
{
    for (int channel = 0; channel < 2; ++channel) {
        const auto x = Channel(10001, channel);
        EXPECT_TRUE(AllZero(x, 0, At(0.003)));
        EXPECT_FALSE(AllZero(x, At(0.003), At(0.025)));
        EXPECT_LT(audio::MaxShortTermDb(x, At(0.003), At(0.025)), -44.0);
        EXPECT_LT(audio::MaxShortTermDb(x, At(0.1125), At(0.122)), -40.0);
        EXPECT_TRUE(AllZero(x, At(0.122), At(0.178)));
        EXPECT_LT(audio::MaxShortTermDb(x, At(0.178), At(0.1875)), -50.0);
        EXPECT_LT(audio::MaxShortTermDb(x, At(0.5425), x.size()), -50.0);
        EXPECT_NE(x.back(), 0.0);
        EXPECT_NE(x[x.size() - 2], 0.0);
    }
}

// First and last sample above -30 dBFS within [from, to).
std::pair<double, double> LoudSpan(const std::vector<double>& x, double from, double to)
{
    const double threshold = std::pow(10.0, -30.0 / 20.0);
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = At(from); i < At(to); ++i) {
        if (std::abs(x[i]) > threshold) {
            first = first == 0 ? i : first;
            last = i;
        }
    }
    return {static_cast<double>(first) / RATE, static_cast<double>(last) / RATE};
}

TEST(Buzzer, TwoBurstsShortThenLong)
{
    const auto x = Channel(10001, 0);
    const auto [start1, end1] = LoudSpan(x, 0.0, 0.15);
    const auto [start2, end2] = LoudSpan(x, 0.15, 0.549);
    EXPECT_NEAR(start1, 0.025, 0.0015);
    EXPECT_NEAR(end1, 0.112, 0.0015);
    EXPECT_NEAR(start2, 0.1875, 0.0015);
    EXPECT_NEAR(end2, 0.542, 0.0015);
    const double level1 = audio::RmsDb(x, At(0.03), At(0.11));
    const double level2 = audio::RmsDb(x, At(0.19), At(0.54));
    EXPECT_NEAR(level1, -19.0, 1.5);
    EXPECT_NEAR(level2, -19.0, 1.5);
    EXPECT_NEAR(level1, level2, 1.0);
}

TEST(Buzzer, HarmonicBuzzOn102HzWithTheThirdStrongest)
{
    const auto x = Channel(10001, 0);
    const std::size_t first = At(0.19);
    const std::size_t last = At(0.54);
    EXPECT_NEAR(audio::StrongestFrequency(x, first, last, 50.0, 1300.0, 0.5), 307.2, 1.0);
    const double third = audio::PeakNear(x, first, last, 307.2);
    const double partialDb[12] = {-21, -7.5, 0, -14, -14, -14, -14, -24, -8, -11, -20, -20};
    for (int k = 1; k <= 12; ++k) {
        const double level = audio::PeakNear(x, first, last, 102.4 * k) - third;
        EXPECT_NEAR(level, partialDb[k - 1], 2.5) << "partial " << k;
    }
    // Between the partials there is (next to) nothing: the buzz is harmonic on 102.4 Hz.
    EXPECT_LT(audio::ToDb(audio::Amplitude(x, first, last, 102.4 * 2.5)) - third, -40.0);
}

TEST(Buzzer, PeakSampleAndChannels)
{
    EXPECT_EQ(PeakSample(10001, 0, 24192), 19478);
    const auto left = Channel(10001, 0);
    const auto right = Channel(10001, 1);
    for (std::size_t i = At(0.025); i < At(0.112); ++i)
        ASSERT_EQ(left[i], right[i]) << i;
}

// --- The masking sound (10002) ---

// In either 0.6 s half of the mask every pitch class sounds, in one octave or another, within
// 20 dB of the strongest: no pitch stands out to be kept as a reference for the next question.
TEST(Mask, EveryPitchClassSoundsInEachHalf)
{
    const auto x = Channel(10002, 0);
    for (const double from : {0.0, 0.3}) {
        double levels[12];
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass) {
            levels[pitchClass] = -200.0;
            for (int octave = 0; octave < 5; ++octave) {
                const double hz = 440.0 * std::pow(2.0, (36 + 12 * octave + pitchClass - 69) / 12.0);
                levels[pitchClass] = std::max(levels[pitchClass], audio::PeakNear(x, At(from), At(from + 0.6), hz));
            }
        }
        const double strongest = *std::max_element(std::begin(levels), std::end(levels));
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            EXPECT_GT(levels[pitchClass], strongest - 20.0) << "pitch class " << pitchClass << " from " << from;
    }
}

TEST(Mask, PeakLevelAndChannels)
{
    EXPECT_EQ(PeakSample(10002, 0, 44100), 11626);
    const auto left = Channel(10002, 0);
    const auto right = Channel(10002, 1);
    EXPECT_GT(audio::RmsDb(left, 0, left.size()), -24.0);
    EXPECT_NE(left, right);
    // It starts and ends at silence, so it clicks neither in nor out.
    EXPECT_EQ(left.front(), 0.0);
    EXPECT_LT(std::abs(left.back()), 0.001);
}

}  // namespace
