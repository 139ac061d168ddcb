#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// Measurements on mono sample blocks (full scale 1.0) for the sound tests.
namespace audio {

inline double ToDb(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// Amplitude of the component at `hz` in samples [first, last), Hann-windowed (Goertzel).
inline double Amplitude(const std::vector<double>& x, std::size_t first, std::size_t last, double hz,
                        double rate = 44100.0)
{
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double coefficient = 2.0 * std::cos(w);
    const auto n = static_cast<double>(last - first);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i - first) / n);
        const double s0 = x[i] * hann + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / (n / 2.0);
}

// The strongest partial's level near `hz` (within +-2 %), in dB relative to amplitude 1.
inline double PeakNear(const std::vector<double>& x, std::size_t first, std::size_t last, double hz)
{
    double best = 0.0;
    for (double f = hz * 0.98; f <= hz * 1.02; f += hz * 0.001)
        best = std::max(best, Amplitude(x, first, last, f));
    return ToDb(best);
}

// The frequency with the largest amplitude in [low, high], searched in steps of `step` Hz.
inline double StrongestFrequency(const std::vector<double>& x, std::size_t first, std::size_t last, double low,
                                 double high, double step)
{
    double best = low;
    double bestAmplitude = -1.0;
    for (double f = low; f <= high; f += step) {
        const double a = Amplitude(x, first, last, f);
        if (a > bestAmplitude) {
            bestAmplitude = a;
            best = f;
        }
    }
    return best;
}

inline double RmsDb(const std::vector<double>& x, std::size_t first, std::size_t last)
{
    double energy = 0.0;
    for (std::size_t i = first; i < last; ++i)
        energy += x[i] * x[i];
    return ToDb(std::sqrt(energy / static_cast<double>(last - first)));
}

inline double PeakDb(const std::vector<double>& x, std::size_t first, std::size_t last)
{
    double peak = 0.0;
    for (std::size_t i = first; i < last; ++i)
        peak = std::max(peak, std::abs(x[i]));
    return ToDb(peak);
}

// The highest short-term (10 ms) level over [first, last).
inline double MaxShortTermDb(const std::vector<double>& x, std::size_t first, std::size_t last)
{
    constexpr std::size_t WINDOW = 441;
    double level = -240.0;
    for (std::size_t i = first; i + WINDOW <= last; i += WINDOW / 2)
        level = std::max(level, RmsDb(x, i, i + WINDOW));
    return level;
}

}  // namespace audio
