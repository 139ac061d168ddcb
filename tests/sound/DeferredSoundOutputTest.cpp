#include <gtest/gtest.h>

#include "DeferredSoundOutput.h"
#include "MidiNotes.h"
#include "RecordingSoundOutput.h"

namespace {

// A deferred output whose engine is a recording one, kept in view after it is handed over.
struct Deferred {
    RecordingSoundOutput* engine = nullptr;
    DeferredSoundOutput output{[this] {
        auto made = std::make_unique<RecordingSoundOutput>();
        engine = made.get();
        return made;
    }};
};

TEST(DeferredSoundOutputTest, KeepsProgramsAndHintsForTheEngineAndDropsEarlierNotes)
{
    Deferred d;
    d.output.Open();
    d.output.PreloadProgram(40);
    d.output.ShortMsg(MidiMessage::ProgramChange(12));
    d.output.ShortMsg(MidiMessage::NoteOn(60));
    d.output.ShortMsg(MidiMessage::NoteOff(60));
    d.output.PlayFeedback(SOUND_RIGHT_ANSWER);
    d.output.ShortMsg(MidiMessage::ProgramChange(19));
    for (std::int32_t program : {1, 2, 3})
        d.output.PreloadProgram(program);
    d.output.PreloadProgram(2);

    d.output.StartLoading();
    ASSERT_TRUE(d.output.WaitUntilLoaded());
    ASSERT_NE(d.engine, nullptr);
    EXPECT_EQ(d.engine->opens, 1);
    // The engine keeps three programs ready: older hints are not worth passing on.
    EXPECT_EQ(d.engine->preloads, (std::vector<std::int32_t>{1, 3, 2}));
    EXPECT_EQ(d.engine->Values(), std::vector<std::uint32_t>{MidiMessage::ProgramChange(19)});
    EXPECT_TRUE(d.engine->feedback.empty());

    d.output.ShortMsg(MidiMessage::NoteOn(64));
    d.output.NoteLength(64, 1000);
    d.output.PlayFeedback(SOUND_WRONG_ANSWER);
    EXPECT_EQ(d.engine->Values(),
              (std::vector<std::uint32_t>{MidiMessage::ProgramChange(19), MidiMessage::NoteOn(64)}));
    ASSERT_EQ(d.engine->lengths.size(), 1u);
    EXPECT_EQ(d.engine->feedback, std::vector<int>{SOUND_WRONG_ANSWER});

    d.output.Close();
    EXPECT_EQ(d.engine->closes, 1);
}

TEST(DeferredSoundOutputTest, AnEngineMadeBeforeOpenIsOpenedByOpen)
{
    Deferred d;
    d.output.StartLoading();
    ASSERT_TRUE(d.output.WaitUntilLoaded());
    EXPECT_EQ(d.engine->opens, 0);
    d.output.Open();
    EXPECT_EQ(d.engine->opens, 1);
    d.output.ShortMsg(MidiMessage::NoteOn(61));
    EXPECT_EQ(d.engine->Values(), std::vector<std::uint32_t>{MidiMessage::NoteOn(61)});
}

TEST(DeferredSoundOutputTest, WithoutAnEngineEveryCallIsHarmless)
{
    DeferredSoundOutput output([] { return std::unique_ptr<SoundOutput>(); });
    output.Open();
    EXPECT_EQ(output.Status(), SoundStatus::Starting);
    output.StartLoading();
    EXPECT_FALSE(output.WaitUntilLoaded());
    // No engine: nothing will sound, and no note-on is taken.
    EXPECT_EQ(output.Status(), SoundStatus::None);
    output.ShortMsg(MidiMessage::NoteOn(60));
    EXPECT_EQ(output.NoteOnsSent(), 0u);
    EXPECT_EQ(output.LatestOnset().noteOn, 0u);
    output.PlayFeedback(SOUND_RIGHT_ANSWER);
    output.Close();
}

// Until the engine is made sound is still to come; then its status and its notes' onsets are the
// engine's own, read without the lock the loading holds.
TEST(DeferredSoundOutputTest, TellsTheEnginesStatusAndOnsetsOnceItIsThere)
{
    Deferred d;
    d.output.Open();
    EXPECT_EQ(d.output.Status(), SoundStatus::Starting);
    d.output.ShortMsg(MidiMessage::NoteOn(60));
    EXPECT_EQ(d.output.NoteOnsSent(), 0u);
    d.output.StartLoading();
    ASSERT_TRUE(d.output.WaitUntilLoaded());
    EXPECT_EQ(d.output.Status(), SoundStatus::Playing);
    d.engine->status = SoundStatus::ServerLost;
    EXPECT_EQ(d.output.Status(), SoundStatus::ServerLost);
    d.engine->onsetClock = [] { return std::int64_t(12345); };
    d.output.ShortMsg(MidiMessage::NoteOn(62));
    EXPECT_EQ(d.output.NoteOnsSent(), 1u);
    const NoteOnset onset = d.output.LatestOnset();
    EXPECT_EQ(onset.noteOn, 1u);
    EXPECT_EQ(onset.kind, NoteOnset::Kind::Sounded);
    EXPECT_EQ(onset.steadyNs, 12345);
    d.output.Close();
    EXPECT_EQ(d.output.Status(), SoundStatus::None);
}

TEST(DeferredSoundOutputTest, ClosingWhileTheEngineLoadsWaitsForItAndClosesIt)
{
    Deferred d;
    d.output.Open();
    d.output.StartLoading();
    d.output.Close();
    ASSERT_NE(d.engine, nullptr);
    EXPECT_EQ(d.engine->opens, d.engine->closes);
}

}  // namespace
