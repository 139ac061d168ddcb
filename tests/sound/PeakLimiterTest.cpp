#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "PeakLimiter.h"

namespace {

constexpr float RATE = 44100.0f;
constexpr float CEILING = 0.66f;

std::vector<float> Sine(float amplitude, float seconds, float hz = 330.0f)
{
    std::vector<float> x(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / RATE);
    return x;
}

float Peak(const std::vector<float>& x)
{
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(PeakLimiter, LeavesQuieterSoundUntouched)
{
    PeakLimiter limiter(CEILING, RATE);
    std::vector<float> left = Sine(0.5f, 1.0f);
    std::vector<float> right = left;
    const std::vector<float> original = left;
    limiter.Process(left.data(), right.data(), static_cast<int>(left.size()));
    EXPECT_EQ(left, original);
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

class Loud : public testing::TestWithParam<float> {};

TEST_P(Loud, NeverPassesTheCeilingOnEitherChannel)
{
    PeakLimiter limiter(CEILING, RATE);
    std::vector<float> left = Sine(GetParam(), 1.0f);
    std::vector<float> right = Sine(GetParam() * 0.5f, 1.0f, 990.0f);
    limiter.Process(left.data(), right.data(), 1000);  // in blocks of any size
    limiter.Process(left.data() + 1000, right.data() + 1000, static_cast<int>(left.size()) - 1000);
    EXPECT_LE(Peak(left), CEILING * 1.0001f);
    EXPECT_LE(Peak(right), CEILING * 1.0001f);
    // Turned down as a whole: a sustained sound ends up just under the ceiling, not far below.
    EXPECT_GT(Peak(std::vector<float>(left.end() - 4410, left.end())), CEILING * 0.97f);
}

INSTANTIATE_TEST_SUITE_P(Levels, Loud, testing::Values(0.7f, 1.0f, 3.0f, 10.0f), [](const auto& info) {
    return "Amplitude" + std::to_string(std::lround(info.param * 10.0f)) + "Tenths";
});

TEST(PeakLimiter, RecoversAfterTheLoudPart)
{
    PeakLimiter limiter(CEILING, RATE);
    std::vector<float> left = Sine(3.0f, 0.5f);
    std::vector<float> right = left;
    limiter.Process(left.data(), right.data(), static_cast<int>(left.size()));
    EXPECT_LT(limiter.Gain(), 0.25f);
    std::vector<float> quiet(static_cast<std::size_t>(3 * RATE), 0.0f);
    std::vector<float> quietRight = quiet;
    limiter.Process(quiet.data(), quietRight.data(), static_cast<int>(quiet.size()));
    EXPECT_GT(limiter.Gain(), 0.99f);
}

}  // namespace
