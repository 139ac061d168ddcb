#include "Buzzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Shaping.h"

namespace {

constexpr int BUZZER_FRAMES = 24192;
constexpr int PEAK = 19478;
constexpr double FUNDAMENTAL = 102.4;
// The highest partial lies just below 18.7 kHz.
constexpr int PARTIALS = 182;
// Peak-to-RMS ratio of a -19 dBFS buzz whose peaks reach -4.5 dBFS.
constexpr double CREST = 5.30;

// Levels of partials 1 to 12 in dB below the strongest, the 3rd.
constexpr double LOW_PARTIALS_DB[12] = {-21.0, -7.5, 0.0, -14.0, -13.0, -15.0, -14.0, -24.0, -8.0, -11.0, -20.0, -20.0};

// The typical level of an upper partial at a frequency: a dense comb falling off above 8 kHz.
double CombMedianDb(double hz)
{
    if (hz < 2000.0)
        return -17.5;
    if (hz < 4000.0)
        return -16.5;
    if (hz < 8000.0)
        return -18.5;
    if (hz < 11000.0)
        return -23.5;
    return -28.5;
}

// Partial levels in dB: the fixed low partials, then an uneven comb of small partials with an
// occasional louder one.
std::vector<double> PartialLevels()
{
    std::vector<double> db(LOW_PARTIALS_DB, LOW_PARTIALS_DB + 12);
    Noise comb(102);
    for (int k = 13; k <= PARTIALS; ++k) {
        const double median = CombMedianDb(FUNDAMENTAL * k);
        const double spread = comb.Uniform() * 4.5;
        const bool loud = comb.Uniform() > 0.72;
        db.push_back(loud ? std::min(median + 7.0 + spread * 0.5, -9.5) : median + spread);
    }
    return db;
}

std::vector<double> PartialPhases(double scatter)
{
    Noise phases(10001);
    std::vector<double> out;
    for (int k = 1; k <= PARTIALS; ++k)
        out.push_back(scatter * std::numbers::pi * phases.Uniform());
    return out;
}

// One continuous buzz over the whole file, in units of the strongest partial's amplitude.
std::vector<double> Buzz(const std::vector<double>& db, const std::vector<double>& phase)
{
    std::vector<double> out(BUZZER_FRAMES, 0.0);
    for (int k = 1; k <= PARTIALS; ++k) {
        const double amplitude = DbToGain(db[k - 1]);
        const double step = 2.0 * std::numbers::pi * FUNDAMENTAL * k / SAMPLE_RATE;
        for (int i = 0; i < BUZZER_FRAMES; ++i)
            out[i] += amplitude * std::cos(step * i + phase[k - 1]);
    }
    return out;
}

double Crest(const std::vector<double>& buzz, int first, int last)
{
    double peak = 0.0;
    double energy = 0.0;
    for (int i = first; i < last; ++i) {
        peak = std::max(peak, std::abs(buzz[i]));
        energy += buzz[i] * buzz[i];
    }
    return peak / std::sqrt(energy / (last - first));
}

// Gain of a burst from `start` to `stop` seconds: 1 ms rise, 0.5 ms fall, then a short faint tail.
double BurstGain(double seconds, double start, double stop, double tailDb, double tailSeconds)
{
    if (seconds < start)
        return 0.0;
    if (seconds < stop)
        return RaisedCosine((seconds - start) / 0.001) * RaisedCosine((stop - seconds) / 0.0005);
    return DbToGain(tailDb) * std::exp(-(seconds - stop) / tailSeconds);
}

}  // namespace

StereoSamples MakeBuzzer()
{
    const std::vector<double> db = PartialLevels();
    const int longFirst = FrameAt(0.19);
    const int longLast = FrameAt(0.54);

    // Phases between aligned (a pulse train, very peaky) and scattered (smooth): pick the scatter
    // that gives the buzzer's peak-to-RMS ratio.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double mid = (low + high) / 2.0;
        if (Crest(Buzz(db, PartialPhases(mid)), longFirst, longLast) > CREST)
            low = mid;
        else
            high = mid;
    }
    const std::vector<double> buzz = Buzz(db, PartialPhases((low + high) / 2.0));

    std::vector<double> shaped(BUZZER_FRAMES, 0.0);
    const int firstTailEnd = FrameAt(0.122);
    const int secondOnset = FrameAt(0.1875);
    for (int i = 0; i < BUZZER_FRAMES; ++i) {
        const double seconds = static_cast<double>(i) / SAMPLE_RATE;
        double gain = 0.0;
        if (i < firstTailEnd)
            gain = BurstGain(seconds, 0.025, 0.112, -30.0, 0.0025);
        else if (i >= secondOnset)
            gain = BurstGain(seconds, 0.1875, 0.542, -36.0, 0.004);
        shaped[i] = gain * buzz[i];
    }
    const std::vector<double> none(BUZZER_FRAMES, 0.0);
    const double k = ScaleForPeak(shaped, none, 0, BUZZER_FRAMES, PEAK);

    // Faint noise in the near-silent stretches, independent in the two channels; the very end
    // never settles to zero.
    Noise noise(10001);
    StereoSamples out;
    out.left.resize(BUZZER_FRAMES);
    out.right.resize(BUZZER_FRAMES);
    const int leadIn = FrameAt(0.003);
    const int firstOnset = FrameAt(0.025);
    const int gapNoise = FrameAt(0.178);
    const int secondStop = FrameAt(0.542);
    for (int i = 0; i < BUZZER_FRAMES; ++i) {
        double l = k * shaped[i];
        double r = l;
        if ((i >= leadIn && i < firstOnset) || (i >= gapNoise && i < secondOnset)) {
            l += noise.Sample(2);
            r += noise.Sample(2);
        } else if (i >= secondStop) {
            l += noise.NonZeroSample(2);
            r += noise.NonZeroSample(2);
        }
        out.left[i] = static_cast<std::int16_t>(std::lround(l));
        out.right[i] = static_cast<std::int16_t>(std::lround(r));
    }
    return out;
}
