#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "Timbres.h"
#include "TrainerProgress.h"

// One trial as the dialog runs it: the masking sound, the silent gap, the question alone for
// QUESTION_MS, then the answer window from the question's onset.
struct TrialPlan {
    TrialMode mode = TrialMode::Trainer;
    int pitchClass = 0;
    int octave = 4;
    std::uint8_t note = 60;
    std::int32_t program = PIANO_PROGRAM;
    std::int32_t maskMs = MASK_MS;
    std::int32_t gapMs = GAP_MIN_MS;
    double gainDb = 0.0;  // from -LOUDNESS_SPREAD_DB to +LOUDNESS_SPREAD_DB
    std::uint8_t velocity = 0;
    std::int32_t windowMs = FIRST_WINDOW_MS;
    std::int32_t level = 1;
    bool feedback = true;  // false in a test block
    bool operator==(const TrialPlan&) const = default;
};

// A test block: a long masking sound (its first trial's maskMs), then its trials, all on one
// untrained program.
struct TestPlan {
    std::int32_t leadMaskMs = TEST_MASK_MIN_MS;
    std::int32_t program = PIANO_PROGRAM;
    bool untrainedTimbre = true;  // false when every allowed program has been trained on
    std::vector<TrialPlan> trials;
};

// The MIDI velocity that sounds `gainDb` from the loudest velocity's level minus
// LOUDNESS_SPREAD_DB: FluidSynth's default velocity curve attenuates 40·log10(127 / velocity) dB,
// so -6 dB to +6 dB is velocity 63 to 127.
std::uint8_t VelocityForGainDb(double gainDb);

// A test is offered before the first training (a baseline) and when none was taken in the last
// TEST_INTERVAL_MS.
bool TestDue(std::optional<std::int64_t> lastTestUtcMs, std::int64_t nowUtcMs);

// Draws trials from a generator of its own: the pitch class by the progress's weights, the octave
// uniformly from TRAINER_OCTAVES, the gap and the loudness uniformly.
class TrialPlanner {
public:
    explicit TrialPlanner(std::uint32_t seed);

    TrialPlan PlanTrial(const TrainerProgress& progress, TimbreChoice choice, const TimbrePool& pool);
    // TEST_TRIALS trials over the pitch classes in play, each as often as the count allows (the
    // rest drawn without repeats), in random order.
    TestPlan PlanTest(const TrainerProgress& progress, const TimbrePool& pool);

private:
    double Unit();
    int Uniform(int low, int high);  // low to high, both included
    void DrawTiming(TrialPlan& plan);

    std::mt19937 m_random;
};
