/*
 * Checks how a learner's progress grows out of single trials: when a level is passed, which
 * figures and draw weights a pitch class gets, and how the same state comes back from stored
 * answers. Trials are added in the order they were given, then EndSession judges the session and
 * tells whether it passed the level. The helpers build trials at fixed times, because the time
 * between two sessions decides whether both count. The replay tests turn trials into answers, hand
 * the list to ReplayProgress and compare the outcome with what was played. Test blocks enter
 * through the same Add but are tallied apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "PitchClassOrder.h"
#include "TrainerProgress.h"
#include "TrialPlanner.h"

namespace {

// 64 bits wide because the times built on it do not fit in 32: 20'822 days are about 1.8 · 10^12
// ms.
constexpr std::int64_t HOUR_MS = 3'600'000;
constexpr std::int64_t DAY_MS = 24 * HOUR_MS;
// 2027-01-04T08:00:00Z.
constexpr std::int64_t MONDAY_MS = 20'822 * DAY_MS + 8 * HOUR_MS;

// Builds one trial at the given level. The default answer time of 900 ms lies inside even the
// shortest window, 2000 ms, so a right trial counts at each level unless a test passes a slower
// time.
TrainerTrial Trial(int pitchClass, std::int64_t sessionId, std::int64_t utcMs, bool right, std::int64_t answerMs = 900,
                   int level = 1)
{
    TrainerTrial t;
    t.sessionId = sessionId;
    t.level = level;
    t.note = static_cast<std::uint8_t>(NoteOf(pitchClass, 4));
    // A wrong answer is the next semitone up, and the modulo keeps it a pitch class: B (11) is
    // answered with C (0). Both notes are in octave 4, so right and wrong differ by pitch class
    // alone.
    t.answeredNote = static_cast<std::uint8_t>(NoteOf(right ? pitchClass : (pitchClass + 1) % 12, 4));
    t.answerMs = answerMs;
    // The window travels with the trial and follows its level, so 3900 ms would be in time at
    // level 1 (4000 ms) and late at level 2 (3800 ms).
    t.windowMs = AnswerWindowMs(level);
    t.utcMs = utcMs;
    return t;
}

// A practice session beginning at `startMs`, 5 s a trial: `perPitchClass` trials of each pitch
// class in play, the first `wrong` of each wrong, the others right after `answerMs`; then its end.
bool PlaySession(TrainerProgress& progress, std::int64_t startMs, int perPitchClass, int wrong,
                 std::int64_t answerMs = 900)
{
    // The batch is complete before it is added, so one level and one set of pitch classes hold for
    // the whole session. The pitch classes alternate and no two trials share a time: 20 each of
    // two pitch classes are 40 trials, the last of them 195 s after the start.
    std::vector<TrainerTrial> trials;
    std::int64_t at = startMs;
    for (int i = 0; i < perPitchClass; ++i) {
        for (const int pc : progress.InPlay()) {
            // The start time doubles as the session id, so sessions of one progress need different
            // starts or their trials would run together as one.
            trials.push_back(Trial(pc, startMs, at, i >= wrong, answerMs, progress.Level()));
            at += 5000;
        }
    }
    progress.Add(trials);
    // True when this session passed the level, which takes a second session at the goal; a first
    // one at the goal still gives false.
    return progress.EndSession();
}

// The arguments of one PlaySession call. `wrong` counts for each pitch class, not for the session:
// 2 with 20 trials of each leaves every pitch class at 90 %.
struct SessionSpec {
    std::int64_t startMs;
    int perPitchClass;
    int wrong;
    // A default member value still allows brace initialisation, so {MONDAY_MS, 20, 1} leaves the
    // answers at 900 ms.
    std::int64_t answerMs = 900;
};

struct MasteryCase {
    // Becomes part of the test's name through the generator below, so it may hold letters and
    // digits but no spaces, and no two cases may share one.
    const char* name;
    std::vector<SessionSpec> sessions;
    int level;  // after them
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failure would print the bytes of the case instead of its name.
void PrintTo(const MasteryCase& c, std::ostream* os)
{
    *os << c.name;
}

class MasteryTest : public testing::TestWithParam<MasteryCase> {};

TEST_P(MasteryTest, AdvancesOnlyAtNinetyPercentWithinTheWindowAtTheEndOfTwoSeparateSessions)
{
    TrainerProgress progress;
    // One progress runs through all the sessions, so later ones build on the trials and the level
    // the earlier ones left.
    for (const SessionSpec& s : GetParam().sessions)
        PlaySession(progress, s.startMs, s.perPitchClass, s.wrong, s.answerMs);
    EXPECT_EQ(progress.Level(), GetParam().level);
}

// At 20 trials, 2 wrong give 18 / 20 = 90 %, which is enough, and 3 wrong give 85 %, which is not.
// The wrong answers come first in a session, so 10 right ones in the second are judged together
// with the last 10 of the first, which are right too. With 9 in the second the twenty are still
// full, yet the session does not count: it needs 10 of its own for each pitch class. The hour
// between sessions counts from where each reached the goal, 200 s against 1 h + 100 s + 100 s.
INSTANTIATE_TEST_SUITE_P(
    Sessions, MasteryTest,
    testing::Values(
        MasteryCase{"TwoDaysAtNinetyFivePercent", {{MONDAY_MS, 20, 1}, {MONDAY_MS + DAY_MS, 10, 0}}, 2},
        MasteryCase{"AtExactlyNinetyPercent", {{MONDAY_MS, 20, 2}, {MONDAY_MS + DAY_MS, 10, 0}}, 2},
        MasteryCase{"OneLongSession", {{MONDAY_MS, 60, 0}}, 1},
        // The first session's criterion holds after 200 s of its trials, the second's after 100 s.
        MasteryCase{"AnHourApartTheSameDay", {{MONDAY_MS, 20, 0}, {MONDAY_MS + HOUR_MS + 100'000, 10, 0}}, 2},
        MasteryCase{"FiftyMinutesApartTheSameDay", {{MONDAY_MS, 20, 0}, {MONDAY_MS + HOUR_MS - 600'000, 20, 0}}, 1},
        MasteryCase{"EightyFivePercent", {{MONDAY_MS, 20, 3}, {MONDAY_MS + DAY_MS, 20, 3}}, 1},
        MasteryCase{"RightButLate", {{MONDAY_MS, 20, 0, 4001}, {MONDAY_MS + DAY_MS, 20, 0, 4001}}, 1},
        MasteryCase{"RightAtTheWindowsEnd", {{MONDAY_MS, 20, 0, 4000}, {MONDAY_MS + DAY_MS, 10, 0, 4000}}, 2},
        MasteryCase{"TooFewAnswersOfTheSecondSession", {{MONDAY_MS, 20, 0}, {MONDAY_MS + DAY_MS, 9, 0}}, 1},
        MasteryCase{"NineteenAnswersEach", {{MONDAY_MS, 19, 0}, {MONDAY_MS + DAY_MS, 9, 0}}, 1},
        // Level 2's first session is the third: the second ended as level 1 was passed.
        MasteryCase{"ANewLevelCountsItsSessionsAfresh",
                    {{MONDAY_MS, 20, 0}, {MONDAY_MS + DAY_MS, 20, 0}, {MONDAY_MS + 2 * DAY_MS, 30, 0}},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

// A session is judged by how it ends, so a lucky run in the middle of it does not count: a learner
// at 80 % reaches 18 of 20 now and then but rarely ends two sessions so.
TEST(TrainerProgress, ASessionCountsByItsEnd)
{
    TrainerProgress progress;
    for (const std::int64_t start : {MONDAY_MS, MONDAY_MS + DAY_MS}) {
        // After 20 trials each pitch class stands at 100 %, so judging on the way would meet the
        // goal in both sessions. At the end the last twenty are trials 10 to 29: 10 right, then 5
        // of 10, which is 15 / 20 = 75 %.
        std::vector<TrainerTrial> trials;
        for (int i = 0; i < 30; ++i) {
            for (const int pc : {C, F_SHARP})
                trials.push_back(Trial(pc, start, start + 10 * i, i < 20 || i % 2 == 0));  // 20 right, then 50 %
        }
        progress.Add(trials);
        EXPECT_FALSE(progress.EndSession());
    }
    EXPECT_EQ(progress.SessionsMet(), 0);
    EXPECT_EQ(progress.Level(), 1);
}

// Two sessions at the goal within the hour of one day are one: the count the window shows stays at
// 1 of 2 until a separate one, which passes the level.
TEST(TrainerProgress, SessionsAtTheGoalCountOnlyWhenSeparate)
{
    TrainerProgress progress;
    EXPECT_FALSE(PlaySession(progress, MONDAY_MS, 20, 0));
    EXPECT_EQ(progress.SessionsMet(), 1);
    // Ten trials are enough here because the twenty are filled up from the first session, so the
    // half hour is the sole reason this one is not counted.
    EXPECT_FALSE(PlaySession(progress, MONDAY_MS + HOUR_MS / 2, 10, 0));
    EXPECT_EQ(progress.SessionsMet(), 1) << "half an hour after the first";
    EXPECT_EQ(progress.Level(), 1);
    // The session too close to the first did not cancel it: this one is two hours after the first
    // and completes the pair.
    EXPECT_TRUE(PlaySession(progress, MONDAY_MS + 2 * HOUR_MS, 10, 0));
    EXPECT_EQ(progress.Level(), 2);
    // The count belongs to a level and starts again at 0 with the new one.
    EXPECT_EQ(progress.SessionsMet(), 0);
}

// Learners who answer within the window at a fixed accuracy, one practice session of 60 trials a
// day drawn as the trainer draws them: the share of 300 of them who pass level 1 within 5 days.
double ShareAdvancingWithinFiveDays(double accuracy)
{
    constexpr int LEARNERS = 300;
    int advanced = 0;
    for (int learner = 0; learner < LEARNERS; ++learner) {
        // The learner's number seeds both the answers and the planner, so each learner is a
        // different run but a failing share comes out the same when run again.
        std::mt19937 random(static_cast<std::uint32_t>(learner));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        TrainerProgress progress;
        TrialPlanner planner(static_cast<std::uint32_t>(learner));
        // Stops once level 1 is passed, so no trials are spent on level 2.
        for (int day = 0; day < 5 && progress.Level() == 1; ++day) {
            const std::int64_t start = MONDAY_MS + day * DAY_MS;
            for (int i = 0; i < 60; ++i) {
                // Each trial is planned from the progress with the previous answer already in it.
                // Planning all 60 ahead would freeze the weights for the day and miss that weak
                // pitch classes come up more often.
                const TrialPlan plan = planner.PlanTrial(progress, TimbreChoice::Piano, TimbrePool());
                // `unit` gives values from 0 up to but not including 1, so the comparison is true
                // with probability `accuracy`. The answers take the default 900 ms, so accuracy
                // alone decides the outcome.
                progress.Add(Trial(plan.pitchClass, start, start + i * 5000, unit(random) < accuracy));
            }
            progress.EndSession();
        }
        advanced += progress.Level() > 1 ? 1 : 0;
    }
    // The cast comes before the division, which would otherwise be one of integers and give 0 for
    // any share below 1.
    return static_cast<double>(advanced) / LEARNERS;
}

TEST(TrainerProgress, ALearnerAtNinetyFivePercentAdvancesOneAtEightyDoesNot)
{
    // With 300 learners the bounds mean at least 286 passing at 95 % and fewer than 18 at 80 %.
    // The 80 % share is not zero, since lucky endings do happen.
    EXPECT_GT(ShareAdvancingWithinFiveDays(0.95), 0.95);
    EXPECT_LT(ShareAdvancingWithinFiveDays(0.80), 0.06);
}

TEST(TrainerProgress, OnePitchClassBelowMasteryHoldsTheLevelAndWeighsMore)
{
    TrainerProgress progress;
    // C is perfect and F♯ has 15 right of 20 in both sessions, so an average over the pitch
    // classes, 87.5 %, is not what fails here: each one has to reach 90 % by itself.
    for (const std::int64_t start : {MONDAY_MS, MONDAY_MS + DAY_MS}) {
        for (int i = 0; i < 20; ++i) {
            progress.Add(Trial(C, start, start + i, true));
            progress.Add(Trial(F_SHARP, start, start + i, i % 4 != 0));  // 75 %
        }
        EXPECT_FALSE(progress.EndSession());
    }
    EXPECT_EQ(progress.Level(), 1);
    EXPECT_EQ(progress.SessionsMet(), 0);
    const PitchClassWeights w = progress.Weights();
    // A mastered pitch class keeps the base weight and not zero, so it still comes up now and
    // then.
    EXPECT_DOUBLE_EQ(w[C], DRAW_WEIGHT_BASE);
    // The extra weight is the share of the twenty not yet right in time: 20 - 15 = 5, so a quarter
    // of the full need is added to the base.
    EXPECT_DOUBLE_EQ(w[F_SHARP], DRAW_WEIGHT_BASE + DRAW_WEIGHT_NEED * 5 / 20);
    EXPECT_EQ(w[9], 0.0) << "a pitch class not in play is never drawn";
}

TEST(TrainerProgress, UnansweredTrialsAndOtherModesDoNotHelp)
{
    TrainerProgress progress;
    for (const std::int64_t start : {MONDAY_MS, MONDAY_MS + DAY_MS}) {
        for (int i = 0; i < 20; ++i) {
            for (const int pc : {C, F_SHARP}) {
                // The right answers are in time, so they would lift the pitch class to mastery if
                // their mode counted. The unanswered trial that follows is the one that does
                // count.
                TrainerTrial right = Trial(pc, start, start + i, true);
                right.mode = TrialMode::Test;
                progress.Add(right);
                right.mode = TrialMode::Game;
                progress.Add(right);
                TrainerTrial silent = Trial(pc, start, start + i, true);
                silent.answeredNote.reset();
                silent.answerMs.reset();
                progress.Add(silent);
            }
        }
        progress.EndSession();
    }
    EXPECT_EQ(progress.Level(), 1);
    const PitchClassFigures c = progress.Figures(C);
    // Each session adds 20 unanswered trials of C, 40 in all, and the figures look at the last 20.
    // That all 20 are unanswered shows the test and game trials took no place among them.
    EXPECT_EQ(c.recent, 20);
    EXPECT_EQ(c.unanswered, 20);
    // Accuracy is 0 and not empty because there were trials; the median is empty because none of
    // them has an answer time.
    EXPECT_EQ(c.accuracy, 0.0);
    EXPECT_FALSE(c.medianAnswerMs.has_value());
}

TEST(TrainerProgress, FiguresOfAPitchClassComeFromItsLastTwentyTrials)
{
    TrainerProgress progress;
    for (int i = 0; i < 10; ++i)
        progress.Add(Trial(C, MONDAY_MS, MONDAY_MS + i, false, 3000));  // pushed out below
    for (int i = 0; i < 16; ++i)
        progress.Add(Trial(C, MONDAY_MS, MONDAY_MS + i, true, 1000 + 100 * i));
    // Right, but past the 4000 ms window, so it counts as late and not as right. Its time is
    // earlier than that of trials already added, and it is still among the last twenty: the order
    // of adding decides, not the clock.
    progress.Add(Trial(C, MONDAY_MS, MONDAY_MS, true, 4500));  // late
    const PitchClassFigures f = progress.Figures(C);
    EXPECT_TRUE(f.inPlay);
    // 27 trials were added, so the first 7 wrong ones drop out and 3 wrong, 16 right and 1 late
    // remain. Accuracy is 16 / 20, with the late one in the divisor.
    EXPECT_EQ(f.recent, 20);
    EXPECT_EQ(f.rightInWindow, 16);
    EXPECT_EQ(f.late, 1);
    EXPECT_DOUBLE_EQ(*f.accuracy, 0.8);
    // 3 × 3000, 1000…2500, 4500: the middle two of 20 are 1900 and 2000.
    EXPECT_DOUBLE_EQ(*f.medianAnswerMs, 1950.0);
    EXPECT_DOUBLE_EQ(f.weight, DRAW_WEIGHT_BASE + DRAW_WEIGHT_NEED * 4 / 20);
    // In play but never asked: accuracy and median are empty, not 0, and the weight is the highest
    // there is, base plus full need.
    EXPECT_EQ(progress.Figures(F_SHARP), (PitchClassFigures{true, 0, 0, 0, 0, {}, {}, 3.0}));
    EXPECT_FALSE(progress.Figures(2).inPlay);
}

TEST(TrainerProgress, LevelsAddTheOrderOneByOneUpToAllTwelve)
{
    const std::vector<int> picks = {2, 9};  // D and A first
    TrainerProgress progress(OrderStartingWith(picks));
    // The picks take the two places of level 1, so the first of the default order that was not
    // picked comes next.
    EXPECT_EQ(progress.NextPitchClass(), C);
    EXPECT_EQ(progress.WindowMs(), 4000);
    std::int64_t day = MONDAY_MS;
    std::vector<DayMastered> expectedDays;
    // Level n has n + 1 pitch classes in play, so mastery jumps from 0 to 2 when level 1 is passed
    // and then grows by one a level, up to 12 after level 11.
    for (int level = 1; level <= LAST_LEVEL; ++level) {
        ASSERT_EQ(progress.Level(), level);
        ASSERT_FALSE(progress.Complete());
        EXPECT_EQ(progress.Mastered(), level == 1 ? 0 : level);
        EXPECT_FALSE(PlaySession(progress, day, 20, 0));
        // Ten trials each will do, also for the pitch class just added, because the first session
        // of the level already gave it 20.
        EXPECT_TRUE(PlaySession(progress, day + DAY_MS, 10, 0));
        // Whole days since 1970: the division drops the 8 hours. The first day of a level still
        // shows the old count, and the day after shows the new one.
        expectedDays.push_back({static_cast<std::int32_t>(day / DAY_MS), level == 1 ? 0 : level});
        day += 2 * DAY_MS;
        expectedDays.push_back({static_cast<std::int32_t>((day - DAY_MS) / DAY_MS), level + 1});
    }
    EXPECT_TRUE(progress.Complete());
    EXPECT_EQ(progress.Mastered(), 12);
    // Passing the last level sets Complete but leaves the level where it is, as there is none
    // above it.
    EXPECT_EQ(progress.Level(), LAST_LEVEL);
    EXPECT_EQ(progress.WindowMs(), 2000);
    EXPECT_FALSE(progress.NextPitchClass().has_value());
    expectedDays.back().mastered = 12;
    EXPECT_EQ(progress.MasteredByDay(), expectedDays);
    const auto inPlay = progress.InPlay();
    EXPECT_EQ(std::vector<int>(inPlay.begin(), inPlay.begin() + 3), (std::vector<int>{2, 9, C}));
}

TEST(TrainerProgress, TestsAreResultsOfTheirOwnAgainstChance)
{
    TrainerProgress progress;
    PlaySession(progress, MONDAY_MS, 5, 0);
    // The pitch classes alternate, 18 trials of each, and the first 27 trials are right. Another
    // session id and mode set the block apart from the training.
    for (int i = 0; i < 36; ++i) {
        TrainerTrial t = Trial(i % 2 == 0 ? C : F_SHARP, MONDAY_MS + DAY_MS, MONDAY_MS + DAY_MS + i, i < 27);
        t.mode = TrialMode::Test;
        t.program = 40;
        progress.Add(t);
    }
    EXPECT_EQ(progress.Figures(C).recent, 5) << "a test trial is no training trial";
    const std::vector<TestResult> tests = progress.Tests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].trials, 36);
    EXPECT_EQ(tests[0].right, 27);
    EXPECT_EQ(tests[0].program, 40);
    EXPECT_EQ(tests[0].pitchClassesInPlay, 2);
    EXPECT_DOUBLE_EQ(tests[0].ChanceInPlay(), 0.5);
    EXPECT_LT(tests[0].ProbabilityByChance(TestResult::CHANCE), 1e-15);
    // Guessing between the two pitch classes in play gives 27 or more of 36 right with a
    // probability of about 0.002, a harder bar than chance over the wider choice.
    EXPECT_LT(tests[0].ProbabilityByChance(tests[0].ChanceInPlay()), 0.01);
    // The time of the block's last trial, not of its start.
    EXPECT_EQ(progress.LastTestUtcMs(), MONDAY_MS + DAY_MS + 35);
    // Program 40 was heard in a test alone, so it does not count as trained.
    EXPECT_EQ(progress.TrainedPrograms(), std::vector<std::int32_t>{0});
    EXPECT_EQ(progress.ByTimbre(),
              (std::vector<TimbreTally>{{0, TrialMode::Trainer, 10, 10}, {40, TrialMode::Test, 36, 27}}));
}

// A trial goes into the history as an answer of its mode and comes back the same, answered or not.
TEST(TrainerTrial, KeptAsAnAnswerAndBack)
{
    // Right but late: level 2 allows 3800 ms and the answer took 4200. The next line moves the
    // asked note an octave below the answered one, to show that the octave does not matter for
    // being right.
    TrainerTrial late = Trial(F_SHARP, MONDAY_MS, MONDAY_MS + 5, true, 4200, 2);
    late.note = static_cast<std::uint8_t>(NoteOf(F_SHARP, 3));
    late.mode = TrialMode::Test;
    TrainerTrial unanswered = Trial(C, MONDAY_MS, MONDAY_MS + 9, true, 0, 4);
    unanswered.answeredNote.reset();
    unanswered.answerMs.reset();
    for (const TrainerTrial& t : {late, unanswered}) {
        const Answer a = AnswerOfTrial(t);
        EXPECT_EQ(a.mode, t.mode);
        EXPECT_EQ(a.octave, t.Octave());
        EXPECT_EQ(a.withinWindow, false);
        EXPECT_EQ(TrialOfAnswer(a), t);
    }
    const Answer lateAnswer = AnswerOfTrial(late);
    EXPECT_TRUE(lateAnswer.Correct()) << "F♯3 answered with the F♯ key above middle C";
    EXPECT_EQ(lateAnswer.ErrorSemitones(), 0);
    // The stored answer marks silence with a reserved note, which must turn back into an empty
    // answer on the way to a trial.
    EXPECT_EQ(AnswerOfTrial(unanswered).answeredNote, UNANSWERED_NOTE);
    EXPECT_FALSE(AnswerOfTrial(unanswered).Correct());
    EXPECT_FALSE(TrialOfAnswer(Answer{}).has_value()) << "the game's answer is no trial";
}

// The history gives back what the practice made: the level passed, the game's answers ignored.
TEST(TrainerProgress, ReplayedFromTheHistoryItIsTheSame)
{
    TrainerProgress played;
    std::vector<Answer> kept;
    for (const std::int64_t start : {MONDAY_MS, MONDAY_MS + DAY_MS}) {
        for (int i = 0; i < 20; ++i) {
            for (const int pc : {C, F_SHARP}) {
                // One wrong of 20 keeps each pitch class at 95 %, above the goal, and gives the
                // replay something other than perfect figures to reproduce.
                const TrainerTrial t = Trial(pc, start, start + i * 5000, i != 3);
                played.Add(t);
                kept.push_back(AnswerOfTrial(t));
                kept.push_back(Answer{});  // a game's answer between them
            }
        }
        played.EndSession();
    }
    ASSERT_EQ(played.Level(), 2);
    // No call ends the sessions here. The replay has to find their ends from the kept session ids,
    // and the game answers in between must not split a session.
    const TrainerProgress replayed = ReplayProgress(kept);
    EXPECT_EQ(replayed.Level(), 2);
    EXPECT_EQ(replayed.Weights(), played.Weights());
    EXPECT_EQ(replayed.MasteredByDay(), played.MasteredByDay());
    for (const int pc : {C, F_SHARP})
        EXPECT_EQ(replayed.Figures(pc), played.Figures(pc));
}

// The player's first pitch classes are kept with each trial (the pitch classes in play), so a
// replay starts from them, not from a pick made again or the default order.
TEST(TrainerProgress, TheFirstPitchClassesComeBackFromTheKeptTrials)
{
    // Three picks mean level 2 at once. They are in ascending order because a bit mask holds no
    // order and can give back just a sorted list.
    const std::vector<int> picked = {2, 9, 11};  // D, A, B
    TrainerProgress played = TrainerProgress::StartingWith(picked);
    ASSERT_EQ(played.Level(), 2);
    EXPECT_EQ(std::vector<int>(played.InPlay().begin(), played.InPlay().end()), picked);
    EXPECT_EQ(played.NextPitchClass(), C);
    std::vector<Answer> kept;
    for (const std::int64_t start : {MONDAY_MS, MONDAY_MS + DAY_MS}) {
        for (int i = 0; i < 20; ++i) {
            for (const int pc : picked) {
                TrainerTrial t = Trial(pc, start, start + i * 5000, true, 900, played.Level());
                // Trial leaves this empty, so it has to be set before the trial is added and
                // stored; the replay reads the first pitch classes from it.
                t.inPlay = played.InPlayMask();
                played.Add(t);
                kept.push_back(AnswerOfTrial(t));
            }
        }
        played.EndSession();
    }
    ASSERT_EQ(played.Level(), 3);
    const std::vector<int> another = {C, F_SHARP};
    // The second replay is given a different pick on purpose: what the kept trials say wins over
    // it.
    for (const auto& replayed : {ReplayProgress(kept), ReplayProgress(kept, another)}) {
        EXPECT_EQ(replayed.Level(), 3);
        EXPECT_EQ(replayed.InPlayMask(), played.InPlayMask());
        EXPECT_EQ(replayed.NextPitchClass(), played.NextPitchClass());
        EXPECT_EQ(std::vector<int>(replayed.FirstPitchClasses().begin(), replayed.FirstPitchClasses().end()), picked);
    }
    // Nothing kept yet: the pick; trials kept before the pitch classes were recorded: the default.
    EXPECT_EQ(ReplayProgress({}, picked).InPlayMask(), (1 << 11) | (1 << 2) | (1 << 9));
    EXPECT_EQ(ReplayProgress({}).InPlayMask(), (1 << C) | (1 << F_SHARP));
    // One kept trial without a mask is enough to rule out the pick, which applies to an empty
    // history alone.
    Answer old = kept.front();
    old.inPlay.reset();
    EXPECT_EQ(ReplayProgress(std::vector<Answer>{old}, picked).InPlayMask(), (1 << C) | (1 << F_SHARP));
}

// All twelve from the start: the last level, its window, nothing more to come; picks that are not
// two distinct pitch classes give the default two.
TEST(TrainerProgress, StartingWithAllTwelveOrTooFew)
{
    // Round brackets make twelve elements; braces would make a list with the single value 12.
    std::vector<int> all(PITCH_CLASS_COUNT);
    for (int pc = 0; pc < PITCH_CLASS_COUNT; ++pc)
        all[static_cast<std::size_t>(pc)] = pc;
    const TrainerProgress twelve = TrainerProgress::StartingWith(all);
    EXPECT_EQ(twelve.Level(), LAST_LEVEL);
    EXPECT_EQ(twelve.InPlayMask(), 0xFFF);
    EXPECT_EQ(twelve.WindowMs(), LAST_WINDOW_MS);
    EXPECT_FALSE(twelve.NextPitchClass().has_value());
    // Starting at the last level earns nothing: pitch classes count as mastered through sessions,
    // not through being in play.
    EXPECT_EQ(twelve.Mastered(), 0);
    // Repeats and values outside 0 to 11 are dropped first: {3, 3, 15} leaves 3 and {-1, 4} leaves
    // 4, one short of the two needed.
    for (const std::vector<int>& few : {std::vector<int>{}, std::vector<int>{3, 3, 15}, std::vector<int>{-1, 4}}) {
        const TrainerProgress fallback = TrainerProgress::StartingWith(few);
        EXPECT_EQ(fallback.InPlayMask(), (1 << C) | (1 << F_SHARP));
        EXPECT_EQ(fallback.Level(), 1);
    }
}

// While a practice session runs its end is not judged, and a test block shows none of its answers
// until it ends: the figures of a test would tell right from wrong where the test gives no feedback.
TEST(TrainerProgress, ReplayedWhileASessionRunsItLeavesThatSessionOpen)
{
    std::vector<Answer> kept;
    // Appends one perfect session of 40 trials to `kept`, which is captured by reference, so each
    // call makes the shared history longer.
    const auto session = [&kept](std::int64_t start, TrialMode mode) {
        for (int i = 0; i < 20; ++i) {
            for (const int pc : {C, F_SHARP}) {
                TrainerTrial t = Trial(pc, start, start + i * 5000, true);
                t.mode = mode;
                kept.push_back(AnswerOfTrial(t));
            }
        }
    };
    session(MONDAY_MS, TrialMode::Trainer);
    const std::int64_t second = MONDAY_MS + DAY_MS;
    session(second, TrialMode::Trainer);
    EXPECT_EQ(ReplayProgress(kept).Level(), 2) << "both sessions ended at the criterion";
    // The id of the running session tells the replay which one not to end. The same trials give
    // level 2 without it and level 1 with it.
    const TrainerProgress running = ReplayProgress(kept, second);
    EXPECT_EQ(running.Level(), 1) << "the second session has not ended yet";
    EXPECT_EQ(running.SessionsMet(), 1);
    EXPECT_EQ(running.OpenSession(), second);
    EXPECT_EQ(running.Figures(C), ReplayProgress(kept).Figures(C)) << "its trials count as they come";

    const std::int64_t test = second + HOUR_MS;
    session(test, TrialMode::Test);
    EXPECT_TRUE(ReplayProgress(kept, test).Tests().empty());
    for (const TimbreTally& t : ReplayProgress(kept, test).ByTimbre())
        EXPECT_NE(t.mode, TrialMode::Test);
    // This id matches no kept session, so the test block counts as finished and its result shows.
    ASSERT_EQ(ReplayProgress(kept, second + 2 * HOUR_MS).Tests().size(), 1u) << "another session runs";
    EXPECT_EQ(ReplayProgress(kept).Tests().front().right, 40);
    // The test's new session id closes the training session before it, even though the test itself
    // is still open.
    EXPECT_EQ(ReplayProgress(kept, test).Level(), 2) << "the training before the test was judged";
}

struct ChanceCase {
    const char* name;
    int trials;
    int right;
    double chance;
    double probability;
};

void PrintTo(const ChanceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChanceTest : public testing::TestWithParam<ChanceCase> {};

TEST_P(ChanceTest, BinomialTail)
{
    // The probability depends on the number of trials, the number right and the chance, so the
    // rest of the result keeps its defaults.
    TestResult r;
    r.trials = GetParam().trials;
    r.right = GetParam().right;
    // The chance of at least this many right, not of exactly this many: 1 of 2 at a half is 0.5 +
    // 0.25 = 0.75, and 0 or more is certain. The tolerance fits the six decimals in the table.
    EXPECT_NEAR(r.ProbabilityByChance(GetParam().chance), GetParam().probability, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Results, ChanceTest,
                         testing::Values(ChanceCase{"NoneRight", 36, 0, 1.0 / 12, 1.0},
                                         ChanceCase{"AllRightOfTwo", 2, 2, 0.5, 0.25},
                                         ChanceCase{"OneOfTwoAtAHalf", 2, 1, 0.5, 0.75},
                                         // 1 - (11/12)^36
                                         ChanceCase{"OneOfThirtySix", 36, 1, 1.0 / 12, 0.956387}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
