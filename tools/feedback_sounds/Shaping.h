#pragma once

#include <cstdint>
#include <random>
#include <vector>

// A level in dBFS at a time in seconds; the level between two points is interpolated in dB.
struct LevelPoint {
    double seconds;
    double dbfs;
};

// The frame nearest to a time in seconds.
int FrameAt(double seconds);
double DbToGain(double db);
// The interpolated level at a time; before the first point the first level, after the last the last.
double LevelAt(const std::vector<LevelPoint>& points, double seconds);
// A smooth rise from 0 at x <= 0 to 1 at x >= 1.
double RaisedCosine(double x);

// The factor k for which the largest |round(k * signal[i] + offset[i])| over [first, last) is exactly
// `target`: lets a sound's loudest sample land on a given value when a fixed part is mixed in.
double ScaleForPeak(const std::vector<double>& signal, const std::vector<double>& offset, int first, int last,
                    int target);

// Deterministic low-level noise, so that generated files are the same on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_engine(seed) {}
    // A value in [-1, 1).
    double Uniform();
    // An integer sample in [-magnitude, magnitude].
    int Sample(int magnitude);
    // An integer sample in [-magnitude, magnitude] that is never 0.
    int NonZeroSample(int magnitude);

private:
    std::mt19937 m_engine;
};
