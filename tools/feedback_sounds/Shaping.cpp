#include "Shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "WaveFile.h"

int FrameAt(double seconds)
{
    return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

double DbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

double LevelAt(const std::vector<LevelPoint>& points, double seconds)
{
    if (seconds <= points.front().seconds)
        return points.front().dbfs;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (seconds <= points[i].seconds) {
            const LevelPoint& a = points[i - 1];
            const LevelPoint& b = points[i];
            return a.dbfs + (b.dbfs - a.dbfs) * (seconds - a.seconds) / (b.seconds - a.seconds);
        }
    }
    return points.back().dbfs;
}

double RaisedCosine(double x)
{
    const double clamped = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * clamped);
}

double ScaleForPeak(const std::vector<double>& signal, const std::vector<double>& offset, int first, int last,
                    int target)
{
    double k = 1.0;
    for (int iteration = 0; iteration < 60; ++iteration) {
        double peak = 0.0;
        for (int i = first; i < last; ++i)
            peak = std::max(peak, std::abs(k * signal[i] + offset[i]));
        if (std::abs(peak - target) < 1e-7)
            break;
        k *= target / peak;
    }
    return k;
}

double Noise::Uniform()
{
    return static_cast<double>(m_engine()) / 2147483648.0 - 1.0;
}

int Noise::Sample(int magnitude)
{
    return static_cast<int>(m_engine() % static_cast<std::uint32_t>(2 * magnitude + 1)) - magnitude;
}

int Noise::NonZeroSample(int magnitude)
{
    const int size = static_cast<int>(m_engine() % static_cast<std::uint32_t>(magnitude)) + 1;
    return (m_engine() & 1u) != 0 ? size : -size;
}
