#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include "QuizState.h"
#include "WeakNotes.h"

namespace {

Answer Asked(int note, bool right)
{
    Answer a;
    a.questionNote = static_cast<std::uint8_t>(note);
    a.answeredNote = static_cast<std::uint8_t>(right ? note : note + 1);
    return a;
}

struct WeightCase {
    const char* name;
    int answers;
    int wrong;
    double weight;
};

void PrintTo(const WeightCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteWeightTest : public testing::TestWithParam<WeightCase> {};

TEST_P(NoteWeightTest, FromRecentAnswers)
{
    EXPECT_NEAR(NoteWeight(GetParam().answers, GetParam().wrong), GetParam().weight, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteWeightTest,
                         testing::Values(WeightCase{"NeverAsked", 0, 0, 0.27},
                                         WeightCase{"AllRight", 30, 0, 0.02 + 1.0 / (32 * 32)},
                                         WeightCase{"AllWrong", 30, 30, 0.02 + 31.0 * 31.0 / (32 * 32)},
                                         WeightCase{"HalfWrong", 10, 5, 0.27},
                                         WeightCase{"OneRight", 1, 0, 0.02 + 1.0 / 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeakNotes, WrongAndNeverAskedWeighMoreThanKnownAndNoneIsZero)
{
    WeakNotes weak;
    for (int i = 0; i < 30; ++i) {
        weak.Add(Asked(60, true));   // known
        weak.Add(Asked(61, false));  // always confused
    }
    const NoteWeights w = weak.Weights();
    EXPECT_GT(w[1], w[2]) << "wrong weighs more than never asked";
    EXPECT_GT(w[2], w[0]) << "never asked weighs more than known";
    EXPECT_GT(*std::min_element(w.begin(), w.end()), 0.0);
}

TEST(WeakNotes, OnlyTheLastThirtyAnswersOfANoteCount)
{
    WeakNotes weak;
    for (int i = 0; i < 50; ++i)
        weak.Add(Asked(65, false));
    for (int i = 0; i < 30; ++i)
        weak.Add(Asked(65, true));
    weak.Add(Asked(72, false));  // another note's answer does not push 65's out
    EXPECT_DOUBLE_EQ(weak.Weights()[5], NoteWeight(30, 0));
    EXPECT_DOUBLE_EQ(weak.Weights()[12], NoteWeight(1, 1));
}

struct DrawCase {
    const char* name;
    int randomValue;
    int index;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawWeightedTest : public testing::TestWithParam<DrawCase> {};

TEST_P(DrawWeightedTest, MapsTheGeneratorOntoTheWeights)
{
    NoteWeights w{};
    w.fill(1.0);
    w[3] = 0.0;  // a weight the drill never gives, to see the cumulative steps
    w[12] = 2.0;
    EXPECT_EQ(DrawWeighted(w, GetParam().randomValue), GetParam().index);
}

// Total weight 13: index 0 covers [0, 1/13), index 12 the last 2/13.
INSTANTIATE_TEST_SUITE_P(Values, DrawWeightedTest,
                         testing::Values(DrawCase{"Lowest", 0, 0}, DrawCase{"Highest", RAND_MAX, 12},
                                         DrawCase{"JustPastTheThird", static_cast<int>(RAND_MAX / 13.0 * 3.01), 4},
                                         DrawCase{"IntoTheDoubleWeight", static_cast<int>(RAND_MAX / 13.0 * 11.5), 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// Draws 13 000 questions with a fixed seed: each note comes up about as often as its weight says
// (within 4 standard deviations), and none is left out.
TEST(WeakNotes, DrawFollowsTheWeights)
{
    WeakNotes weak;
    for (int i = 0; i < 30; ++i) {
        for (int note = 60; note <= 72; ++note)
            weak.Add(Asked(note, note != 67));  // 67 always wrong
    }
    const NoteWeights w = weak.Weights();
    double total = 0;
    for (double x : w)
        total += x;

    std::srand(12345);
    constexpr int DRAWS = 13'000;
    std::array<int, NOTE_COUNT> counts{};
    for (int i = 0; i < DRAWS; ++i)
        ++counts[static_cast<std::size_t>(DrawWeighted(w, std::rand()))];
    for (std::size_t i = 0; i < NOTE_COUNT; ++i) {
        const double p = w[i] / total;
        const double expected = DRAWS * p;
        const double sd = std::sqrt(DRAWS * p * (1 - p));
        EXPECT_NEAR(counts[i], expected, 4 * sd) << "note index " << i;
        EXPECT_GT(counts[i], 0);
    }
    EXPECT_GT(counts[7], 2 * counts[0]) << "the confused note comes up far more often";
}

// A week of the drill for a player whose notes range from 95 % right (the low C) to 35 % (the
// high C), 150 questions a day, each answer added as it is made: the draw moves well away from the
// uniform 1 in 13 (7.7 %) towards the notes the player gets wrong.
TEST(WeakNotes, AWeekOfDrawsFavoursTheWeakNotes)
{
    std::mt19937 random(2027);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    WeakNotes weak;
    std::array<int, NOTE_COUNT> counts{};
    constexpr int DRAWS = 7 * 150;
    for (int i = 0; i < DRAWS; ++i) {
        const int index = DrawWeighted(weak.Weights(), static_cast<int>(unit(random) * RAND_MAX));
        ++counts[static_cast<std::size_t>(index)];
        const double rightShare = 0.95 - 0.05 * index;
        weak.Add(Asked(60 + index, unit(random) < rightShare));
    }
    const double best = 100.0 * counts[0] / DRAWS;
    const double worst = 100.0 * counts[12] / DRAWS;
    EXPECT_LT(best, 3.5) << "the best-known note, in %";
    EXPECT_GT(worst, 15.0) << "the worst-known note, in %";
    EXPECT_GT(counts[0], 0) << "but it still comes up";
    EXPECT_GT(counts[10] + counts[11] + counts[12], 3 * (counts[0] + counts[1] + counts[2]));
}

TEST(WeakNotes, WeightedChangeDrawsFromTheSameSeedAndKeepsTheRest)
{
    QuizState::Clock clock = [] { return std::time_t{1'700'000'000}; };
    QuizState quiz(clock);
    quiz.m_nSelectedNote = 61;
    quiz.m_nQuestionProgram = 9;
    NoteWeights w{};
    w.fill(0.25);
    w[4] = 100.0;
    quiz.NewQuestion(3, w);  // list index 3: program 2
    EXPECT_EQ(quiz.m_nSelectedNote, NO_NOTE);
    EXPECT_EQ(quiz.m_nQuestionProgram, 2);
    std::srand(1'700'000'000);
    EXPECT_EQ(quiz.m_nQuestionNote, 60 + DrawWeighted(w, std::rand()));
    EXPECT_EQ(quiz.m_nQuestionNote, 64) << "a weight 400 times the others";
}

}  // namespace
