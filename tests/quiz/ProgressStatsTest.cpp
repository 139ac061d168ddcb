#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProgressStats.h"

namespace {

constexpr std::int64_t DAY_MS = 86'400'000;
// 2027-01-02T00:00:00Z, day 20820 since 1970-01-01.
constexpr std::int64_t JAN_2_UTC_MS = 20'820 * DAY_MS;

Answer Asked(int asked, int answered, std::optional<std::int64_t> ms = std::nullopt, std::int32_t program = 0)
{
    Answer a;
    a.questionNote = static_cast<std::uint8_t>(asked);
    a.answeredNote = static_cast<std::uint8_t>(answered);
    a.questionProgram = program;
    a.answerMs = ms;
    return a;
}

Answer At(std::int64_t utcMs, std::int32_t offsetMinutes, bool right)
{
    Answer a = Asked(60, right ? 60 : 61);
    a.utcMs = utcMs;
    a.utcOffsetMinutes = offsetMinutes;
    return a;
}

TEST(ProgressStats, NothingAnsweredGivesNoFigures)
{
    const std::vector<Answer> none;
    EXPECT_FALSE(MeanAbsoluteError(none).has_value());
    EXPECT_FALSE(MedianAnswerMs(none).has_value());
    EXPECT_TRUE(AccuracyByDay(none).empty());
    EXPECT_TRUE(AccuracyByProgram(none).empty());
    for (const Tally& t : AccuracyByNote(none))
        EXPECT_FALSE(t.Accuracy().has_value()) << "a note never asked has no accuracy, not 0";
    EXPECT_EQ(Summarize(none), ProgressSummary{});
}

TEST(ProgressStats, PerNoteAccuracyAndConfusion)
{
    const std::vector<Answer> answers = {Asked(60, 60), Asked(60, 62), Asked(72, 72), Asked(66, 65), Asked(60, 60)};
    const auto byNote = AccuracyByNote(answers);
    EXPECT_EQ(byNote[0], (Tally{2, 3}));
    EXPECT_EQ(byNote[12], (Tally{1, 1}));
    EXPECT_EQ(byNote[6], (Tally{0, 1}));
    EXPECT_EQ(byNote[1], (Tally{0, 0}));
    EXPECT_DOUBLE_EQ(*byNote[0].Accuracy(), 2.0 / 3.0);

    const ConfusionMatrix m = Confusion(answers);
    EXPECT_EQ(m[0][0], 2);
    EXPECT_EQ(m[0][2], 1) << "rows are the note asked, columns the note answered";
    EXPECT_EQ(m[2][0], 0);
    EXPECT_EQ(m[6][5], 1);
    EXPECT_EQ(Overall(m), (Tally{3, 5}));
    EXPECT_EQ(AccuracyByNote(m), byNote);
}

TEST(ProgressStats, NotesOutsideTheKeyboardAreNotCounted)
{
    const std::vector<Answer> answers = {Asked(59, 60), Asked(60, 73), Asked(61, 61)};
    EXPECT_EQ(Overall(Confusion(answers)), (Tally{1, 1}));
}

struct ErrorCase {
    const char* name;
    std::vector<Answer> answers;
    double mean;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeanErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(MeanErrorTest, IsTheMeanOfTheUnsignedErrors)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(*MeanAbsoluteError(c.answers), c.mean);
    EXPECT_DOUBLE_EQ(*MeanAbsoluteError(Confusion(c.answers)), c.mean);
}

INSTANTIATE_TEST_SUITE_P(Answers, MeanErrorTest,
                         testing::Values(ErrorCase{"AllRight", {Asked(60, 60), Asked(72, 72)}, 0.0},
                                         ErrorCase{"AboveAndBelowDoNotCancel", {Asked(64, 66), Asked(64, 62)}, 2.0},
                                         ErrorCase{"Octave", {Asked(60, 72), Asked(61, 61), Asked(61, 61)}, 4.0},
                                         ErrorCase{"OneSemitone", {Asked(71, 70)}, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStats, SignedErrorIsAnswerMinusQuestion)
{
    EXPECT_EQ(Asked(60, 62).ErrorSemitones(), 2);
    EXPECT_EQ(Asked(62, 60).ErrorSemitones(), -2);
    EXPECT_TRUE(Asked(65, 65).Correct());
}

struct MedianCase {
    const char* name;
    std::vector<std::optional<std::int64_t>> times;
    std::optional<double> median;
};

void PrintTo(const MedianCase& c, std::ostream* os)
{
    *os << c.name;
}

class MedianTest : public testing::TestWithParam<MedianCase> {};

TEST_P(MedianTest, OfTheKnownTimes)
{
    std::vector<Answer> answers;
    for (const auto& t : GetParam().times)
        answers.push_back(Asked(60, 60, t));
    EXPECT_EQ(MedianAnswerMs(answers), GetParam().median);
}

INSTANTIATE_TEST_SUITE_P(Times, MedianTest,
                         testing::Values(MedianCase{"Odd", {900, 100, 500}, 500.0},
                                         MedianCase{"EvenTakesTheMeanOfTheMiddleTwo", {4000, 1000, 2000, 3000}, 2500.0},
                                         MedianCase{"UnknownTimesLeftOut", {std::nullopt, 700, std::nullopt}, 700.0},
                                         MedianCase{"NoKnownTime", {std::nullopt}, std::nullopt},
                                         MedianCase{"One", {1234}, 1234.0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DayCase {
    const char* name;
    std::vector<Answer> answers;  // in the order they were made
    std::vector<DayTally> days;
};

void PrintTo(const DayCase& c, std::ostream* os)
{
    *os << c.name;
}

class DayTest : public testing::TestWithParam<DayCase> {};

TEST_P(DayTest, DaysComeInCalendarOrder)
{
    EXPECT_EQ(AccuracyByDay(GetParam().answers), GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, DayTest,
    testing::Values(
        DayCase{"OneDay",
                {At(JAN_2_UTC_MS + 1000, 0, true), At(JAN_2_UTC_MS + 2000, 0, false)},
                {DayTally{20'820, {1, 2}}}},
        // The clock set back by two days between two answers: the later answer lies on the
        // earlier day and comes first.
        DayCase{"ClockSetBack",
                {At(JAN_2_UTC_MS + 1000, 0, true), At(JAN_2_UTC_MS - 2 * DAY_MS, 0, false)},
                {DayTally{20'818, {0, 1}}, DayTally{20'820, {1, 1}}}},
        // 23:30 in Tokyo (+9:00) is 14:30 UTC; the player then flies to New York (-5:00), where
        // 22:00 is 03:00 UTC of the next day: both answers stay on the local day they were made on.
        DayCase{"TimeZoneChange",
                {At(JAN_2_UTC_MS + 14 * 3'600'000 + 1'800'000, 9 * 60, true),
                 At(JAN_2_UTC_MS + DAY_MS + 3 * 3'600'000, -5 * 60, false)},
                {DayTally{20'820, {1, 2}}}},
        // 01:00 local at +9:00 is 16:00 UTC of the day before: it counts on the local day.
        DayCase{"LocalDayNotUtcDay", {At(JAN_2_UTC_MS - 8 * 3'600'000, 9 * 60, true)}, {DayTally{20'820, {1, 1}}}},
        DayCase{"BeforeTheEpoch", {At(-1, 0, true)}, {DayTally{-1, {1, 1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStats, AccuracyPerQuestionProgramByNumber)
{
    const std::vector<Answer> answers = {Asked(60, 60, {}, 40), Asked(60, 61, {}, 0), Asked(60, 60, {}, 40),
                                         Asked(62, 62, {}, 0)};
    EXPECT_EQ(AccuracyByProgram(answers), (std::vector<ProgramTally>{{0, {1, 2}}, {40, {2, 2}}}));
}

// A question on a program without a definite pitch (122, the seashore) neither marks the note down nor
// up; it is counted apart. The timpani (47) is one too, the piano (0) and the contrabass (43) not.
TEST(ProgressStats, AnswersOnPitchlessProgramsAreCountedApart)
{
    const std::vector<Answer> answers = {Asked(60, 60, {}, 0), Asked(60, 65, {}, 122), Asked(60, 60, {}, 47),
                                         Asked(64, 64, {}, 43), Asked(64, 61, {}, 122)};
    const std::array<Tally, NOTE_COUNT> byNote = AccuracyByNote(answers);
    EXPECT_EQ(byNote[0], (Tally{1, 1}));
    EXPECT_EQ(byNote[4], (Tally{1, 1}));
    EXPECT_EQ(Confusion(answers)[0][5], 0);
    EXPECT_EQ(PitchlessTally(answers), (Tally{1, 3}));
    const ProgressSummary s = Summarize(answers);
    EXPECT_EQ(s.answers, 5);
    EXPECT_EQ(s.pitchless, (Tally{1, 3}));
    EXPECT_EQ(Overall(s.confusion), (Tally{2, 2}));
    EXPECT_EQ(AccuracyByProgram(answers).size(), 4u) << "each program still has its own figures";
}

TEST(ProgressStats, SummaryGathersTheFigures)
{
    const std::vector<Answer> answers = {Asked(60, 60, 100, 3), Asked(61, 63, 300, 5)};
    const ProgressSummary s = Summarize(answers);
    EXPECT_EQ(s.answers, 2);
    EXPECT_EQ(s.confusion, Confusion(answers));
    EXPECT_EQ(s.days, AccuracyByDay(answers));
    EXPECT_EQ(s.programs, AccuracyByProgram(answers));
    EXPECT_EQ(s.medianAnswerMs, 200.0);
    EXPECT_EQ(s.onFirstKey, AccuracyOnFirstKey(answers));
}

// The scripted matcher of the designed game: right every time, but only after trying keys.
TEST(ProgressStats, AnswersAfterTryingKeysAreLeftOutOfTheFirstKeyShare)
{
    std::vector<Answer> answers;
    for (const auto& [right, keys] : std::vector<std::pair<bool, std::optional<std::int32_t>>>{
             {true, 5}, {true, 3}, {true, 1}, {false, 1}, {false, 0}, {true, std::nullopt}}) {
        Answer a = Asked(60, right ? 60 : 62);
        a.keysSounded = keys;
        answers.push_back(a);
    }
    EXPECT_EQ(Overall(Confusion(answers)), (Tally{4, 6}));
    EXPECT_EQ(AccuracyOnFirstKey(answers), (Tally{1, 3})) << "unknown counts (older answers) are left out";
}

}  // namespace
