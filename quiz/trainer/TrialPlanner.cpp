#include "TrialPlanner.h"

#include <algorithm>
#include <cmath>

#include "WeightedDraw.h"

std::uint8_t VelocityForGainDb(double gainDb)
{
    const double clamped = std::clamp(gainDb, -LOUDNESS_SPREAD_DB, LOUDNESS_SPREAD_DB);
    const double velocity = 127.0 * std::pow(10.0, (clamped - LOUDNESS_SPREAD_DB) / 40.0);
    return static_cast<std::uint8_t>(std::clamp(std::lround(velocity), 1L, 127L));
}

bool TestDue(std::optional<std::int64_t> lastTestUtcMs, std::int64_t nowUtcMs)
{
    return !lastTestUtcMs || nowUtcMs - *lastTestUtcMs >= TEST_INTERVAL_MS;
}

TrialPlanner::TrialPlanner(std::uint32_t seed) : m_random(seed) {}

double TrialPlanner::Unit()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
}

int TrialPlanner::Uniform(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

void TrialPlanner::DrawTiming(TrialPlan& plan)
{
    plan.octave = TRAINER_OCTAVES[static_cast<std::size_t>(Uniform(0, static_cast<int>(TRAINER_OCTAVES.size()) - 1))];
    plan.note = static_cast<std::uint8_t>(NoteOf(plan.pitchClass, plan.octave));
    plan.gapMs = Uniform(GAP_MIN_MS, GAP_MAX_MS);
    plan.gainDb = std::uniform_real_distribution<double>(-LOUDNESS_SPREAD_DB, LOUDNESS_SPREAD_DB)(m_random);
    plan.velocity = VelocityForGainDb(plan.gainDb);
}

TrialPlan TrialPlanner::PlanTrial(const TrainerProgress& progress, TimbreChoice choice, const TimbrePool& pool)
{
    TrialPlan plan;
    plan.mode = TrialMode::Trainer;
    plan.level = progress.Level();
    plan.windowMs = progress.WindowMs();
    const PitchClassWeights weights = progress.Weights();
    plan.pitchClass = WeightedIndex(weights, Unit());
    plan.program = pool.Draw(choice, Unit());
    DrawTiming(plan);
    return plan;
}

TestPlan TrialPlanner::PlanTest(const TrainerProgress& progress, const TimbrePool& pool)
{
    TestPlan test;
    test.leadMaskMs = Uniform(TEST_MASK_MIN_MS, TEST_MASK_MAX_MS);
    const std::vector<std::int32_t> trained = progress.TrainedPrograms();
    const std::optional<std::int32_t> untrained = pool.Untrained(trained, Unit());
    test.untrainedTimbre = untrained.has_value();
    test.program = untrained.value_or(pool.Draw(TimbreChoice::Varied, Unit()));

    const auto inPlay = progress.InPlay();
    std::vector<int> pitchClasses;
    for (int i = 0; i < TEST_TRIALS / static_cast<int>(inPlay.size()); ++i)
        pitchClasses.insert(pitchClasses.end(), inPlay.begin(), inPlay.end());
    std::vector<int> rest(inPlay.begin(), inPlay.end());
    std::shuffle(rest.begin(), rest.end(), m_random);
    rest.resize(static_cast<std::size_t>(TEST_TRIALS) - pitchClasses.size());
    pitchClasses.insert(pitchClasses.end(), rest.begin(), rest.end());
    std::shuffle(pitchClasses.begin(), pitchClasses.end(), m_random);

    for (const int pc : pitchClasses) {
        TrialPlan plan;
        plan.mode = TrialMode::Test;
        plan.pitchClass = pc;
        plan.program = test.program;
        plan.level = progress.Level();
        plan.windowMs = progress.WindowMs();
        plan.feedback = false;
        DrawTiming(plan);
        test.trials.push_back(plan);
    }
    // The long masking sound is the first trial's own.
    test.trials.front().maskMs = test.leadMaskMs;
    return test;
}
