#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "MidiNotes.h"
#include "RecordingSoundOutput.h"

void PrintTo(Verdict v, std::ostream* os)
{
    constexpr const char* NAMES[] = {"Correct", "Higher", "Lower"};
    *os << NAMES[static_cast<int>(v)];
}

namespace {

// A wait that records how long it was asked to wait and how many messages had been sent by then.
struct RecordedWait {
    RecordingSoundOutput& out;
    std::vector<int> milliseconds;
    std::vector<std::size_t> sentBefore;

    auto Function()
    {
        return [this](int ms) {
            milliseconds.push_back(ms);
            sentBefore.push_back(out.messages.size());
        };
    }
};

TEST(MidiNotes, TimedNoteIsProgramChangeNoteOnOneSecondNoteOff)
{
    RecordingSoundOutput out;
    RecordedWait wait{out, {}, {}};
    TimedNote(out, 40, 64, wait.Function());
    EXPECT_EQ(out.Values(), (std::vector<std::uint32_t>{0x28C0, 0x7F4090, 0x4090}));
    EXPECT_EQ(wait.milliseconds, std::vector<int>{1000});
    EXPECT_EQ(wait.sentBefore, std::vector<std::size_t>{2});  // the wait lies between note on and note off
    // The output hears of the note's length right after its note-on.
    ASSERT_EQ(out.lengths.size(), 1u);
    EXPECT_EQ(out.lengths[0].note, 64);
    EXPECT_EQ(out.lengths[0].milliseconds, 1000);
    EXPECT_EQ(out.lengths[0].after, 2u);
}

TEST(MidiNotes, EveryTimedNoteSendsItsProgramChange)
{
    RecordingSoundOutput out;
    RecordedWait wait{out, {}, {}};
    TimedNote(out, 40, 64, wait.Function());
    TimedNote(out, 40, 64, wait.Function());
    EXPECT_EQ(out.Values(), (std::vector<std::uint32_t>{0x28C0, 0x7F4090, 0x4090, 0x28C0, 0x7F4090, 0x4090}));
    EXPECT_EQ(wait.milliseconds, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(wait.sentBefore, (std::vector<std::size_t>{2, 5}));
}

TEST(MidiNotes, NoteStartAndStopFrameAHeldKey)
{
    RecordingSoundOutput out;
    NoteStart(out, 0, 60);
    EXPECT_EQ(out.Values(), (std::vector<std::uint32_t>{0x00C0, 0x7F3C90}));
    NoteStop(out, 60);
    EXPECT_EQ(out.Values(), (std::vector<std::uint32_t>{0x00C0, 0x7F3C90, 0x3C90}));
    NoteStart(out, 127, 72);
    EXPECT_EQ(out.Values().back(), 0x7F4890u);
    EXPECT_EQ(out.Values()[3], 0x7FC0u);
    EXPECT_TRUE(out.feedback.empty());
}

class FeedbackChoice : public testing::TestWithParam<std::pair<Verdict, int>> {};

TEST_P(FeedbackChoice, ChimeOnlyForCorrect)
{
    RecordingSoundOutput out;
    StartFeedbackSound(out, GetParam().first);
    EXPECT_EQ(out.feedback, std::vector<int>{GetParam().second});
    EXPECT_TRUE(out.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Verdicts, FeedbackChoice,
                         testing::Values(std::pair{Verdict::Correct, 10000}, std::pair{Verdict::Higher, 10001},
                                         std::pair{Verdict::Lower, 10001}),
                         [](const auto& info) { return testing::PrintToString(info.param.first); });

}  // namespace
