/*
 * Checks what the trainer will play next: the order in which pitch classes join, the answer window
 * of a level, the random trials, the test blocks and the timbres they may use. A TrialPlanner gets
 * a seed and reads a TrainerProgress, whose weights steer the draw and whose trained programs are
 * kept out of tests. Planning does not record anything, so a progress changes only where a test
 * adds trials to it. The random parts are checked over many draws from fixed seeds, the rules with
 * small tables of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "PitchClassOrder.h"
#include "TrialPlanner.h"

namespace {

TEST(PitchClassOrder, DefaultSpreadsAroundTheOctave)
{
    std::set<int> seen(DEFAULT_ORDER.begin(), DEFAULT_ORDER.end());
    // A set drops repeats, so twelve entries mean that each pitch class is there once.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(DEFAULT_ORDER[0], C);
    EXPECT_EQ(DEFAULT_ORDER[1], F_SHARP);
    for (std::size_t i = 1; i < DEFAULT_ORDER.size(); ++i) {
        const int step = std::abs(DEFAULT_ORDER[i] - DEFAULT_ORDER[i - 1]);
        // The distance is taken the short way round the octave: 10 and 1 differ by 9 but are 12 -
        // 9 = 3 semitones apart.
        EXPECT_GT(std::min(step, 12 - step), 2) << "a new pitch class within a whole tone of the last, at " << i;
    }
}

struct OrderCase {
    const char* name;
    std::vector<int> picks;
    std::vector<int> start;  // the order's first entries
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderTest, ThePlayersPicksComeFirst)
{
    const PitchClassOrder order = OrderStartingWith(GetParam().picks);
    // Picks moved to the front must not turn up again further back, or another pitch class would
    // be missing.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 12u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + static_cast<long>(GetParam().start.size())),
              GetParam().start);
}

// Picks keep the order they were given in, and the default order follows without them. A single
// pick is ignored altogether, as level 1 needs two. In the last case 7, 7, 12, -1, 2 comes down to
// 7, 2, which is just enough.
INSTANTIATE_TEST_SUITE_P(Picks, OrderTest,
                         testing::Values(OrderCase{"None", {}, {0, 6, 9, 3}}, OrderCase{"OneIsTooFew", {4}, {0, 6}},
                                         OrderCase{"Two", {4, 11}, {4, 11, 0, 6, 9, 3, 10, 1}},
                                         OrderCase{"RepeatsAndOutOfRangeDropped", {7, 7, 12, -1, 2}, {7, 2, 0, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowCase {
    const char* name;
    int level;
    std::int32_t ms;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, ShortensByLevel)
{
    EXPECT_EQ(AnswerWindowMs(GetParam().level), GetParam().ms);
}

// The window loses 200 ms a level: level 6 has 4000 - 5 · 200 = 3000. Levels outside 1 to 11 are
// held at the ends, so 0 does not give 4200 nor 12 give 1800.
INSTANTIATE_TEST_SUITE_P(Levels, WindowTest,
                         testing::Values(WindowCase{"First", 1, 4000}, WindowCase{"Second", 2, 3800},
                                         WindowCase{"Sixth", 6, 3000}, WindowCase{"Last", 11, 2000},
                                         WindowCase{"BelowTheFirst", 0, 4000}, WindowCase{"AboveTheLast", 12, 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrialPlanner, TrialsSpreadOverOctavesGapsAndLoudness)
{
    TrialPlanner planner(7);
    const TrainerProgress progress;
    std::set<int> octaves;
    // Each starts at the opposite limit, so that the first draw replaces it. A start at 0 would
    // keep the minimum at 0 whatever was drawn.
    std::int32_t minGap = GAP_MAX_MS, maxGap = GAP_MIN_MS;
    // Zero works as a start here because it lies inside the range of -6 to 6 dB, and the checks
    // below ask for draws close to both ends.
    double minGain = 0, maxGain = 0;
    std::map<int, int> pitchClasses;
    for (int i = 0; i < 2000; ++i) {
        const TrialPlan p = planner.PlanTrial(progress, TimbreChoice::Piano, TimbrePool());
        octaves.insert(p.octave);
        ++pitchClasses[p.pitchClass];
        EXPECT_EQ(p.note, NoteOf(p.pitchClass, p.octave));
        EXPECT_EQ(p.program, PIANO_PROGRAM);
        EXPECT_EQ(p.windowMs, 4000);
        EXPECT_EQ(p.maskMs, MASK_MS);
        EXPECT_TRUE(p.feedback);
        // Loudness is drawn as a gain, and the velocity has to be the one belonging to it, not a
        // draw of its own.
        EXPECT_EQ(p.velocity, VelocityForGainDb(p.gainDb));
        minGap = std::min(minGap, p.gapMs);
        maxGap = std::max(maxGap, p.gapMs);
        minGain = std::min(minGain, p.gainDb);
        maxGain = std::max(maxGain, p.gainDb);
    }
    EXPECT_EQ(octaves, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(pitchClasses.size(), 2u) << "only C and F♯ are in play";
    EXPECT_GE(minGap, 1000);
    EXPECT_LE(maxGap, 3000);
    // Staying within the limits would also hold for a constant gap, so these two ask that the
    // draws come within 50 ms of each end.
    EXPECT_LT(minGap, 1050);
    EXPECT_GT(maxGap, 2950);
    EXPECT_GE(minGain, -6.0);
    EXPECT_LE(maxGain, 6.0);
    EXPECT_LT(minGain, -5.8);
    EXPECT_GT(maxGain, 5.8);
}

// With C all right and F♯ never asked, F♯ weighs 3 to C's 1: it comes up 3 times in 4.
TEST(TrialPlanner, TheDrawFavoursThePitchClassFurthestFromMastery)
{
    TrainerProgress progress;
    for (int i = 0; i < 20; ++i) {
        TrainerTrial t;
        t.note = 60;
        t.answeredNote = 72;  // the high C is a C too
        t.answerMs = 800;
        progress.Add(t);
    }
    // Makes sure the weights are the intended ones before any draw: C needs nothing more, while F♯
    // has no trials and the full need.
    ASSERT_EQ(progress.Figures(C).rightInWindow, 20);
    TrialPlanner planner(11);
    constexpr int DRAWS = 10'000;
    int fSharp = 0;
    for (int i = 0; i < DRAWS; ++i)
        fSharp += planner.PlanTrial(progress, TimbreChoice::Piano, TimbrePool()).pitchClass == F_SHARP ? 1 : 0;
    // The spread of a count of 10'000 draws at 3 in 4 is about 43, so four times that accepts 7327
    // to 7673. The progress stays the same throughout, which gives each draw the same odds.
    const double sd = std::sqrt(DRAWS * 0.75 * 0.25);
    EXPECT_NEAR(fSharp, DRAWS * 0.75, 4 * sd);
}

TEST(TrialPlanner, TestBlockIsBalancedSilentAndOnAnUntrainedTimbre)
{
    // The 5 is the number of pitch classes in play, not the level; the count of 5 below depends on
    // it.
    TrainerProgress progress(DEFAULT_ORDER, 5);
    TrainerTrial trained;
    progress.Add(trained);
    trained.program = 40;
    progress.Add(trained);
    // Of the three programs allowed, two have been trained on by now, so a test has a single one
    // left to use.
    const TimbrePool pool({0, 40, 73});
    TrialPlanner planner(3);
    std::set<std::int32_t> programs;
    // Repeated because the blocks are drawn at random: a rule that held by luck in one would
    // likely fail in another.
    for (int block = 0; block < 20; ++block) {
        const TestPlan test = planner.PlanTest(progress, pool);
        EXPECT_GE(test.leadMaskMs, TEST_MASK_MIN_MS);
        EXPECT_LE(test.leadMaskMs, TEST_MASK_MAX_MS);
        EXPECT_TRUE(test.untrainedTimbre);
        programs.insert(test.program);
        ASSERT_EQ(test.trials.size(), 36u);
        EXPECT_EQ(test.trials.front().maskMs, test.leadMaskMs) << "the long mask is the first trial's";
        std::map<int, int> counts;
        for (const TrialPlan& t : test.trials) {
            ++counts[t.pitchClass];
            EXPECT_FALSE(t.feedback);
            EXPECT_EQ(t.mode, TrialMode::Test);
            // Compares addresses to pick out the first trial, whose mask is the long one. The loop
            // variable has to stay a reference, as a copy would never match.
            if (&t != &test.trials.front()) {
                EXPECT_EQ(t.maskMs, MASK_MS);
            }
            EXPECT_EQ(t.program, test.program);
            EXPECT_TRUE(progress.IsInPlay(t.pitchClass));
        }
        ASSERT_EQ(counts.size(), 5u);
        // With 36 trials over five pitch classes, allowing 7 or 8 leaves one possible split: four
        // times 7 and once 8.
        for (const auto& [pc, n] : counts)
            EXPECT_TRUE(n == 7 || n == 8) << "36 over 5: 7 each and one more";
    }
    EXPECT_EQ(programs, (std::set<std::int32_t>{73})) << "0 and 40 were trained on";
}

TEST(Timbres, VariedDrawsOnlyFromProgramsOkOnEveryNote)
{
    // A table where 43 is silent below 58 and 16 sounds two octaves low everywhere.
    const CellOk ok = [](std::int32_t program, int note) {
        // Programs 0 to 99 pass except 16, which fails everywhere, and 43, which fails for low
        // notes.
        return program != 16 && program < 100 && !(program == 43 && note < 58);
    };
    const std::vector<int> notes = TrainerNotes(std::vector<int>{C, F_SHARP});
    // Each pitch class in octaves 3 to 5, sorted by pitch. 48 and 54 lie below 58, so 43 fails on
    // two of the six, and one would be enough to exclude it.
    EXPECT_EQ(notes, (std::vector<int>{48, 54, 60, 66, 72, 78}));
    const std::vector<std::int32_t> allowed = ProgramsOkOnEveryNote(ok, notes);
    // 100 programs less 16 and 43.
    EXPECT_EQ(allowed.size(), 98u);
    EXPECT_EQ(std::count(allowed.begin(), allowed.end(), 43), 0);
    EXPECT_EQ(std::count(allowed.begin(), allowed.end(), 16), 0);

    const TimbrePool pool(allowed);
    // The steps of 1/1000 cover 0 up to but not including 1 evenly, about ten for each of the 98
    // programs, so none is missed. The set is sorted, so the comparison also needs the allowed
    // list in ascending order.
    std::set<std::int32_t> drawn;
    for (int i = 0; i < 1000; ++i)
        drawn.insert(pool.Draw(TimbreChoice::Varied, i / 1000.0));
    EXPECT_EQ(std::vector<std::int32_t>(drawn.begin(), drawn.end()), pool.Allowed());
    EXPECT_EQ(pool.Draw(TimbreChoice::Piano, 0.7), PIANO_PROGRAM);
    EXPECT_EQ(TimbrePool(std::vector<std::int32_t>{}).Allowed(), std::vector<std::int32_t>{PIANO_PROGRAM})
        << "no table: the piano";
    // The default pool holds the piano alone. Once that is trained there is nothing untrained to
    // offer, and the result is empty instead of a repeat.
    const std::vector<std::int32_t> all = {0};
    EXPECT_FALSE(TimbrePool().Untrained(all, 0.5).has_value());
}

struct VelocityCase {
    const char* name;
    double gainDb;
    int velocity;
};

void PrintTo(const VelocityCase& c, std::ostream* os)
{
    *os << c.name;
}

class VelocityTest : public testing::TestWithParam<VelocityCase> {};

TEST_P(VelocityTest, FollowsTheVelocityCurve)
{
    // At 0 dB this is 127 · 10^(-0.15) = 89.9, rounded to 90, and at -6 dB 63.65, rounded to 64.
    // Gains beyond 6 dB either way are clamped: -20 dB would otherwise give about 28.
    EXPECT_EQ(VelocityForGainDb(GetParam().gainDb), GetParam().velocity);
}

// 127 · 10^((g − 6) / 40).
INSTANTIATE_TEST_SUITE_P(Gains, VelocityTest,
                         testing::Values(VelocityCase{"Loudest", 6.0, 127}, VelocityCase{"Middle", 0.0, 90},
                                         VelocityCase{"Softest", -6.0, 64}, VelocityCase{"ClampedAbove", 9.0, 127},
                                         VelocityCase{"ClampedBelow", -20.0, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrialPlanner, ATestIsDueWeeklyAndAtTheStart)
{
    constexpr std::int64_t NOW = 1'800'000'000'000;
    // No earlier test means one is due at once. After that the interval's end is included: one
    // millisecond before it is too soon, exactly on it is due.
    EXPECT_TRUE(TestDue(std::nullopt, NOW));
    EXPECT_FALSE(TestDue(NOW - TEST_INTERVAL_MS + 1, NOW));
    EXPECT_TRUE(TestDue(NOW - TEST_INTERVAL_MS, NOW));
}

}  // namespace
