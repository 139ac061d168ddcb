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
    output.StartLoading();
    EXPECT_FALSE(output.WaitUntilLoaded());
    output.ShortMsg(MidiMessage::NoteOn(60));
    output.PlayFeedback(SOUND_RIGHT_ANSWER);
    output.Close();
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
