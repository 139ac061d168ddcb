// The notes' timing on its own: the time each message is taken is handed in, so the tests choose it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "NoteTiming.h"

namespace {

constexpr int RATE = 44100;
constexpr std::int64_t STALL_NS = 50'000'000;
constexpr std::int64_t ON_NS = 5'000'000'000;
constexpr int KEY = 60;

// The nanoseconds `frames` last, rounded up so they hold that many whole frames.
constexpr std::int64_t Ns(std::int64_t frames)
{
    return frames * NoteTiming::NS_PER_SECOND / RATE + 1;
}

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

struct StepCase {
    const char* name;
    std::int64_t frame;
    std::int64_t nearest;
    std::int64_t next;
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class Steps : public testing::TestWithParam<StepCase> {};

TEST_P(Steps, NearestAndNextOfFluidSynthsSteps)
{
    const StepCase c = GetParam();
    EXPECT_EQ(NoteTiming::NearestStep(c.frame), c.nearest);
    EXPECT_EQ(NoteTiming::NextStep(c.frame), c.next);
}

INSTANTIATE_TEST_SUITE_P(NoteTiming, Steps,
                         testing::Values(StepCase{"Zero", 0, 0, 0}, StepCase{"JustAfterAStep", 1, 0, 64},
                                         StepCase{"BelowHalfway", 31, 0, 64}, StepCase{"Halfway", 32, 64, 64},
                                         StepCase{"OnAStep", 128, 128, 128},
                                         StepCase{"OneSecond", 44100, 44096, 44160}),
                         CaseName<StepCase>);

struct StallCase {
    const char* name;
    std::int64_t waitedNs;
    bool stalled;
};

void PrintTo(const StallCase& c, std::ostream* out)
{
    *out << c.name;
}

class Stalls : public testing::TestWithParam<StallCase> {};

TEST_P(Stalls, AMessageTakenLateMeansTheOutputStoodStill)
{
    const StallCase c = GetParam();
    const NoteTiming timing(RATE, STALL_NS);
    EXPECT_EQ(timing.Stalled(ON_NS, ON_NS + c.waitedNs), c.stalled);
}

INSTANTIATE_TEST_SUITE_P(NoteTiming, Stalls,
                         testing::Values(StallCase{"AtOnce", 0, false}, StallCase{"AtTheLimit", STALL_NS, false},
                                         StallCase{"JustPastTheLimit", STALL_NS + 1, true},
                                         StallCase{"ASecond", 1'000'000'000, true}),
                         CaseName<StallCase>);

struct NoteOffCase {
    const char* name;
    std::int64_t renderedAtOn;  // frames rendered when the note-on (stamped ON_NS) is taken
    std::int64_t takenAfterNs;  // how long after its stamp the note-on is taken
    int offKey;
    std::int64_t offAfterNs;  // the note-off's stamp after the note-on's
    std::int64_t renderedAtOff;
    std::int64_t due;
};

void PrintTo(const NoteOffCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoteOffs : public testing::TestWithParam<NoteOffCase> {};

TEST_P(NoteOffs, FallAsLongAfterTheNotesFirstFrameAsTheyArrived)
{
    const NoteOffCase c = GetParam();
    NoteTiming timing(RATE, STALL_NS);
    timing.NoteOn(0, KEY, c.renderedAtOn, ON_NS, ON_NS + c.takenAfterNs);
    EXPECT_EQ(timing.NoteOffFrame(0, c.offKey, ON_NS + c.offAfterNs, c.renderedAtOff), c.due);
}

INSTANTIATE_TEST_SUITE_P(
    NoteTiming, NoteOffs,
    testing::Values(NoteOffCase{"DueInALaterBlock", 0, 0, KEY, Ns(5000), 2048, 4992},
                    NoteOffCase{"NoteStartsAtTheNextStep", 100, 0, KEY, Ns(4864), 2048, 4992},
                    NoteOffCase{"RoundsUpPastHalfAStep", 0, 0, KEY, Ns(5030), 2048, 5056},
                    NoteOffCase{"AlreadyPastFallsAtOnce", 0, 0, KEY, Ns(1000), 4096, 4096},
                    NoteOffCase{"OneSecond", 0, 0, KEY, Ns(44100), 43520, 44096},
                    NoteOffCase{"NoteOnOnTimeAtTheStallLimit", 0, STALL_NS, KEY, Ns(5000), 0, 4992},
                    // Taken a second late: the key counts as pressed then, the note-off came 1000 frames later.
                    NoteOffCase{"LateNoteOnCountsFromWhenTaken", 0, 1'000'000'000, KEY, 1'000'000'000 + Ns(1000), 0,
                                1024},
                    NoteOffCase{"KeyNotSoundingFallsAtOnce", 0, 0, KEY + 1, Ns(5000), 2048, 2048}),
    CaseName<NoteOffCase>);

TEST(NoteTiming, AKeyReleasedOrClearedNoLongerSounds)
{
    NoteTiming timing(RATE, STALL_NS);
    timing.NoteOn(0, KEY, 0, ON_NS, ON_NS);
    timing.NoteOn(9, KEY, 0, ON_NS, ON_NS);
    timing.NoteOff(0, KEY);
    EXPECT_EQ(timing.NoteOffFrame(0, KEY, ON_NS + Ns(5000), 64), 64);
    EXPECT_EQ(timing.NoteOffFrame(9, KEY, ON_NS + Ns(5000), 64), 4992) << "another channel's key still sounds";
    timing.Clear();
    EXPECT_EQ(timing.NoteOffFrame(9, KEY, ON_NS + Ns(5000), 64), 64);
}

enum class After { Nothing, ItsNoteOff, AnotherKeysNoteOff, PressedAgain };

struct PlannedCase {
    const char* name;
    bool sounding;
    std::int64_t renderedAtOn;
    std::int64_t lengthMs;
    After after;
    std::int64_t plannedFrame;  // -1: no planned end
};

void PrintTo(const PlannedCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlannedEnds : public testing::TestWithParam<PlannedCase> {};

TEST_P(PlannedEnds, ANoteWithAnAnnouncedLengthEndsByTheFrames)
{
    const PlannedCase c = GetParam();
    NoteTiming timing(RATE, STALL_NS);
    if (c.sounding)
        timing.NoteOn(0, KEY, c.renderedAtOn, ON_NS, ON_NS);
    timing.AnnounceLength(0, KEY, timing.FramesInMs(c.lengthMs));
    switch (c.after) {
    case After::Nothing:
        break;
    case After::ItsNoteOff:
        timing.NoteOff(0, KEY);
        break;
    case After::AnotherKeysNoteOff:
        timing.NoteOff(0, KEY + 1);
        break;
    case After::PressedAgain:
        timing.NoteOn(0, KEY, 4096, ON_NS + Ns(4096), ON_NS + Ns(4096));
        break;
    }
    EXPECT_EQ(timing.Planned().frame, c.plannedFrame);
    if (c.plannedFrame >= 0) {
        EXPECT_EQ(timing.Planned().channel, 0);
        EXPECT_EQ(timing.Planned().key, KEY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NoteTiming, PlannedEnds,
    testing::Values(PlannedCase{"QuestionNoteOneSecond", true, 0, 1000, After::Nothing, 44096},
                    PlannedCase{"CountsFromTheNotesFirstStep", true, 100, 1000, After::Nothing, 44224},
                    PlannedCase{"ZeroLength", true, 0, 0, After::Nothing, 0},
                    PlannedCase{"NotSoundingNothingPlanned", false, 0, 1000, After::Nothing, -1},
                    PlannedCase{"ItsNoteOffEndsItFirst", true, 0, 1000, After::ItsNoteOff, -1},
                    PlannedCase{"AnotherKeysNoteOffLeavesIt", true, 0, 1000, After::AnotherKeysNoteOff, 44096},
                    PlannedCase{"PressedAgainSoundsAsLongAsHeld", true, 0, 1000, After::PressedAgain, -1}),
    CaseName<PlannedCase>);

TEST(NoteTiming, EndingThePlannedNoteEndsThatKeyOnly)
{
    NoteTiming timing(RATE, STALL_NS);
    timing.NoteOn(0, KEY, 0, ON_NS, ON_NS);
    timing.NoteOn(0, KEY + 4, 0, ON_NS, ON_NS);
    timing.AnnounceLength(0, KEY, timing.FramesInMs(1000));
    const NoteTiming::PlannedEnd end = timing.EndPlanned();
    EXPECT_EQ(end.frame, 44096);
    EXPECT_EQ(end.key, KEY);
    EXPECT_EQ(timing.Planned().frame, -1);
    EXPECT_EQ(timing.NoteOffFrame(0, KEY, ON_NS + Ns(50000), 44096), 44096) << "the ended key sounds no more";
    EXPECT_EQ(timing.NoteOffFrame(0, KEY + 4, ON_NS + Ns(50000), 44096), 49984);
    EXPECT_EQ(timing.EndPlanned().frame, -1) << "nothing left to end";
}

}  // namespace
