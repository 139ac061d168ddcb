#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PitchTable.h"
#include "PracticeSession.h"
#include "SurveyedCells.h"

namespace {

constexpr Moment START{1'798'000'000'000, 540, 0};

Moment At(std::int64_t afterMs)
{
    return {START.utcMs + afterMs, START.utcOffsetMinutes, afterMs};
}

std::uint8_t Answering(const TrialPlan& plan, int semitonesOff, int octaves = 0)
{
    return static_cast<std::uint8_t>(NoteOf((plan.pitchClass + semitonesOff + 12) % 12, 4 + octaves));
}

TEST(PracticeSession, EachTrialKeepsItsFirstKeyAndFeedsTheProgress)
{
    TrainerProgress progress;
    PracticeSession session(progress, PracticeSession::Kind::Training, START, TimbreChoice::Piano, &SurveyedOk, 5);
    EXPECT_EQ(session.Id(), START.utcMs);
    const TrialPlan first = *session.Current();
    session.NotSounded();
    EXPECT_EQ(*session.Current(), first) << "a question that did not sound comes again";

    struct Step {
        int off;
        int octaves;
        std::optional<std::int64_t> ms;
        TrialOutcome outcome;
    };
    const Step steps[] = {{0, 1, 1200, TrialOutcome::Right},  // an octave away is the same pitch class
                          {1, 0, 900, TrialOutcome::Wrong},
                          {0, 0, 4001, TrialOutcome::Late},
                          {0, 0, std::nullopt, TrialOutcome::Unanswered}};
    std::int64_t at = 10'000;
    for (const Step& step : steps) {
        const TrialPlan plan = *session.Current();
        const std::optional<std::uint8_t> key =
            step.ms ? std::optional<std::uint8_t>(Answering(plan, step.off, step.octaves)) : std::nullopt;
        const TrainerTrial kept = session.Commit(At(at), key, step.ms);
        EXPECT_EQ(kept.Outcome(), step.outcome);
        EXPECT_EQ(kept.note, plan.note);
        EXPECT_EQ(kept.sessionId, START.utcMs);
        EXPECT_EQ(kept.utcMs, START.utcMs + at);
        EXPECT_EQ(kept.utcOffsetMinutes, 540);
        EXPECT_EQ(kept.windowMs, 4000);
        EXPECT_EQ(kept.level, 1);
        EXPECT_EQ(kept.mode, TrialMode::Trainer);
        at += 8000;
    }
    EXPECT_EQ(session.NotSoundedCount(), 1);
    EXPECT_EQ(progress.Figures(C).recent + progress.Figures(F_SHARP).recent, 4);
    EXPECT_FALSE(session.End());
}

// Two sessions on two days, every answer right: the second one's end raises the level.
TEST(PracticeSession, TheEndOfASessionCanRaiseTheLevel)
{
    TrainerProgress progress;
    for (int day = 0; day < 2; ++day) {
        const Moment start{START.utcMs + day * 86'400'000LL, 540, 0};
        PracticeSession session(progress, PracticeSession::Kind::Training, start, TimbreChoice::Piano, &SurveyedOk,
                                static_cast<std::uint32_t>(day));
        for (int i = 0; i < 100; ++i) {
            const TrialPlan plan = *session.Current();
            session.Commit(Moment{start.utcMs + i * 5000, 540, 0}, Answering(plan, 0), 800);
        }
        EXPECT_EQ(progress.Level(), 1) << "judged at the session's end";
        EXPECT_EQ(session.End(), day == 1);
    }
    EXPECT_EQ(progress.Level(), 2);
    EXPECT_EQ(progress.InPlayCount(), 3);
}

TEST(PracticeSession, ATestRunsItsBlockOnceWithoutFeedback)
{
    TrainerProgress progress;
    const CellOk pianoAndCello = [](std::int32_t program, int) { return program == 0 || program == 40; };
    PracticeSession test(progress, PracticeSession::Kind::Test, START, TimbreChoice::Piano, pianoAndCello, 9);
    EXPECT_FALSE(test.OnATrainedTimbre());
    int trials = 0;
    while (const std::optional<TrialPlan> plan = test.Current()) {
        if (trials == 0) {
            EXPECT_GE(plan->maskMs, TEST_MASK_MIN_MS) << "the first trial follows the test's long mask";
        } else {
            EXPECT_EQ(plan->maskMs, MASK_MS);
        }
        EXPECT_FALSE(plan->feedback);
        EXPECT_EQ(plan->program, 40) << "the piano is trained on by default";
        test.Commit(At(trials * 6000), Answering(*plan, 0), 700);
        ++trials;
    }
    EXPECT_EQ(trials, TEST_TRIALS);
    ASSERT_EQ(progress.Tests().size(), 1u);
    EXPECT_EQ(progress.Tests()[0].right, TEST_TRIALS);
    EXPECT_EQ(progress.Figures(C).recent, 0) << "a test trains nothing";
    EXPECT_EQ(progress.LastTestUtcMs(), START.utcMs + 35 * 6000);
}

// With the real pitch table, a varied session and a test draw only programs that sound every note the
// trainer asks at its pitch (never a pitchless, silent, off or wrong cell), and more than the piano.
class SurveyedTimbres : public testing::TestWithParam<int> {};

TEST_P(SurveyedTimbres, DrawOnlyProgramsOkOnEveryNoteAsked)
{
    TrainerProgress progress(DEFAULT_ORDER, GetParam());
    const std::span<const int> inPlay = progress.InPlay();
    const std::vector<int> notes = TrainerNotes(inPlay);
    ASSERT_EQ(notes.size(), 3 * inPlay.size());
    const auto okOnEveryNote = [&](std::int32_t program) {
        return std::all_of(notes.begin(), notes.end(),
                           [&](int note) { return PitchTable::ClassOf(program, note) == PitchClass::Ok; });
    };

    std::set<std::int32_t> drawn;
    PracticeSession session(progress, PracticeSession::Kind::Training, START, TimbreChoice::Varied, &SurveyedOk, 3);
    // Fewer trials than the pool holds, so that the test below has untrained programs left.
    for (int i = 0; i < 60; ++i) {
        const TrialPlan plan = *session.Current();
        EXPECT_TRUE(okOnEveryNote(plan.program)) << "program " << plan.program;
        EXPECT_FALSE(PitchTable::Pitchless(plan.program)) << "program " << plan.program;
        drawn.insert(plan.program);
        session.Commit(At(i * 6000), Answering(plan, 0), 700);
    }
    EXPECT_GT(drawn.size(), 10u) << "varied draws among many programs";
    session.End();

    PracticeSession test(progress, PracticeSession::Kind::Test, At(3'600'000), TimbreChoice::Piano, &SurveyedOk, 4);
    const std::int32_t program = test.Current()->program;
    EXPECT_TRUE(okOnEveryNote(program)) << "program " << program;
    EXPECT_FALSE(test.OnATrainedTimbre());
    EXPECT_EQ(drawn.count(program), 0u) << "the test is on an untrained timbre";
}

INSTANTIATE_TEST_SUITE_P(InPlay, SurveyedTimbres, testing::Values(2, 6, 12));

}  // namespace
