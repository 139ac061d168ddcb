#include <gtest/gtest.h>

#include <vector>

#include "DialogState.h"

namespace {

using Mode = DialogState::Mode;
using Source = DialogState::Source;
using Gate = DialogState::Gate;
using Event = DialogState::Event;

// The events that bring a fresh state to each mode.
std::vector<Event> PathTo(Mode mode)
{
    switch (mode) {
    case Mode::Idle:
        return {};
    case Mode::QuestionSounding:
        return {Event::PlayPressed};
    case Mode::Holding:
        return {Event::HoldStarted};
    case Mode::BoxOpen:
        return {Event::BoxOpened};
    case Mode::Masking:
        return {Event::PracticeStarted};
    case Mode::Gap:
        return {Event::PracticeStarted, Event::MaskEnded};
    case Mode::AnswerWindow:
        return {Event::PracticeStarted, Event::MaskEnded, Event::QuestionOnset};
    case Mode::LateAnswer:
        return {Event::PracticeStarted, Event::MaskEnded, Event::QuestionOnset, Event::WindowEnded};
    case Mode::Feedback:
        return {Event::PracticeStarted, Event::MaskEnded, Event::QuestionOnset, Event::Answered};
    case Mode::SoundPaused:
        return {Event::PracticeStarted, Event::MaskEnded, Event::SoundLost};
    }
    return {};
}

DialogState StateIn(Mode mode)
{
    DialogState state;
    for (const Event event : PathTo(mode))
        EXPECT_TRUE(state.On(event));
    EXPECT_EQ(state.Current(), mode);
    return state;
}

struct GateRow {
    Mode mode;
    Gate pointer, letters, midi, buttons;
};

// Every mode's gate for every source: the designed game's Play holds the picture, the letters and
// the buttons back but drops a MIDI key; a practice session counts keys before the question's
// onset, takes the first one after it as the answer, and leaves the buttons dead throughout.
const GateRow GATES[] = {
    {Mode::Idle, Gate::Pass, Gate::Pass, Gate::Pass, Gate::Pass},
    {Mode::QuestionSounding, Gate::HoldBack, Gate::HoldBack, Gate::Ignore, Gate::HoldBack},
    {Mode::Holding, Gate::Ignore, Gate::Ignore, Gate::Pass, Gate::Ignore},
    {Mode::BoxOpen, Gate::Ignore, Gate::Ignore, Gate::Ignore, Gate::Ignore},
    {Mode::Masking, Gate::Early, Gate::Early, Gate::Early, Gate::Ignore},
    {Mode::Gap, Gate::Early, Gate::Early, Gate::Early, Gate::Ignore},
    {Mode::AnswerWindow, Gate::Answer, Gate::Answer, Gate::Answer, Gate::Ignore},
    {Mode::LateAnswer, Gate::Late, Gate::Late, Gate::Late, Gate::Ignore},
    {Mode::Feedback, Gate::Ignore, Gate::Ignore, Gate::Ignore, Gate::Ignore},
    {Mode::SoundPaused, Gate::Ignore, Gate::Ignore, Gate::Ignore, Gate::Ignore},
};

TEST(DialogState, EachModeGatesEachSource)
{
    for (const GateRow& row : GATES) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        const DialogState state = StateIn(row.mode);
        EXPECT_EQ(state.GateOf(Source::Pointer), row.pointer);
        EXPECT_EQ(state.GateOf(Source::Letters), row.letters);
        EXPECT_EQ(state.GateOf(Source::Midi), row.midi);
        EXPECT_EQ(state.GateOf(Source::Buttons), row.buttons);
        EXPECT_EQ(state.InPractice(),
                  row.buttons == Gate::Ignore && row.mode != Mode::Holding && row.mode != Mode::BoxOpen);
    }
}

struct MoveRow {
    Mode from;
    Event event;
    bool moves;
    Mode to;
};

// The moves that mean something, and the ones that must not: a second Play during the first, a
// practice session started over the designed game's states, an answer before the onset; a
// question that did not sound goes back to a mask, and a sound lost at any step of a session
// pauses it until the sound is back, with a new mask.
const MoveRow MOVES[] = {
    {Mode::Idle, Event::PlayPressed, true, Mode::QuestionSounding},
    {Mode::QuestionSounding, Event::PlayPressed, false, Mode::QuestionSounding},
    {Mode::QuestionSounding, Event::QuestionEnded, true, Mode::Idle},
    {Mode::QuestionSounding, Event::HoldStarted, false, Mode::QuestionSounding},
    {Mode::Idle, Event::QuestionEnded, false, Mode::Idle},
    {Mode::Idle, Event::HoldStarted, true, Mode::Holding},
    {Mode::Holding, Event::HoldEnded, true, Mode::Idle},
    {Mode::Holding, Event::PlayPressed, false, Mode::Holding},
    {Mode::Idle, Event::BoxOpened, true, Mode::BoxOpen},
    {Mode::BoxOpen, Event::BoxOpened, false, Mode::BoxOpen},
    {Mode::BoxOpen, Event::BoxClosed, true, Mode::Idle},
    {Mode::Idle, Event::BoxClosed, false, Mode::Idle},
    {Mode::QuestionSounding, Event::PracticeStarted, false, Mode::QuestionSounding},
    {Mode::Holding, Event::PracticeStarted, false, Mode::Holding},
    {Mode::Idle, Event::PracticeStarted, true, Mode::Masking},
    {Mode::Masking, Event::QuestionOnset, false, Mode::Masking},
    {Mode::Masking, Event::Answered, false, Mode::Masking},
    {Mode::Masking, Event::MaskEnded, true, Mode::Gap},
    {Mode::Gap, Event::Answered, false, Mode::Gap},
    {Mode::Gap, Event::QuestionOnset, true, Mode::AnswerWindow},
    {Mode::AnswerWindow, Event::Answered, true, Mode::Feedback},
    {Mode::AnswerWindow, Event::WindowEnded, true, Mode::LateAnswer},
    {Mode::AnswerWindow, Event::PlayPressed, false, Mode::AnswerWindow},
    {Mode::LateAnswer, Event::Answered, true, Mode::Feedback},
    {Mode::Feedback, Event::Answered, false, Mode::Feedback},
    {Mode::Feedback, Event::FeedbackEnded, true, Mode::Masking},
    {Mode::Masking, Event::PracticeEnded, true, Mode::Idle},
    {Mode::Gap, Event::PracticeEnded, true, Mode::Idle},
    {Mode::AnswerWindow, Event::PracticeEnded, true, Mode::Idle},
    {Mode::LateAnswer, Event::PracticeEnded, true, Mode::Idle},
    {Mode::Feedback, Event::PracticeEnded, true, Mode::Idle},
    {Mode::Idle, Event::PracticeEnded, false, Mode::Idle},
    {Mode::QuestionSounding, Event::PracticeEnded, false, Mode::QuestionSounding},
    {Mode::Gap, Event::QuestionNotSounded, true, Mode::Masking},
    {Mode::AnswerWindow, Event::QuestionNotSounded, false, Mode::AnswerWindow},
    {Mode::Masking, Event::QuestionNotSounded, false, Mode::Masking},
    {Mode::Masking, Event::SoundLost, true, Mode::SoundPaused},
    {Mode::Gap, Event::SoundLost, true, Mode::SoundPaused},
    {Mode::AnswerWindow, Event::SoundLost, true, Mode::SoundPaused},
    {Mode::LateAnswer, Event::SoundLost, true, Mode::SoundPaused},
    {Mode::Feedback, Event::SoundLost, true, Mode::SoundPaused},
    {Mode::SoundPaused, Event::SoundLost, false, Mode::SoundPaused},
    {Mode::Idle, Event::SoundLost, false, Mode::Idle},
    {Mode::QuestionSounding, Event::SoundLost, false, Mode::QuestionSounding},
    {Mode::Masking, Event::SoundBack, false, Mode::Masking},
    {Mode::Idle, Event::SoundBack, false, Mode::Idle},
    {Mode::SoundPaused, Event::QuestionOnset, false, Mode::SoundPaused},
    {Mode::SoundPaused, Event::Answered, false, Mode::SoundPaused},
    {Mode::SoundPaused, Event::FeedbackEnded, false, Mode::SoundPaused},
    {Mode::SoundPaused, Event::SoundBack, true, Mode::Masking},
    {Mode::SoundPaused, Event::PracticeEnded, true, Mode::Idle},
};

TEST(DialogState, MovesOnlyByTheEventsOfItsMode)
{
    for (const MoveRow& row : MOVES) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(row.from) << " by "
                                        << static_cast<int>(row.event));
        DialogState state = StateIn(row.from);
        EXPECT_EQ(state.On(row.event), row.moves);
        EXPECT_EQ(state.Current(), row.to);
    }
}

// A box gives back the state it opened over, moved meanwhile by what ends under it: a hold the
// window lost, a practice session's timers, the session's end.
TEST(DialogState, ABoxGivesBackTheStateUnderIt)
{
    const struct {
        Mode under;
        std::vector<Event> meanwhile;
        Mode after;
    } rows[] = {
        {Mode::QuestionSounding, {}, Mode::QuestionSounding},
        {Mode::QuestionSounding, {Event::QuestionEnded}, Mode::Idle},
        {Mode::Holding, {Event::HoldEnded}, Mode::Idle},
        {Mode::Masking, {Event::MaskEnded, Event::QuestionOnset}, Mode::AnswerWindow},
        {Mode::AnswerWindow, {Event::PracticeEnded}, Mode::Idle},
        {Mode::AnswerWindow, {Event::SoundLost}, Mode::SoundPaused},
        {Mode::SoundPaused, {Event::SoundBack}, Mode::Masking},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.under));
        DialogState state = StateIn(row.under);
        const bool practice = state.InPractice();
        ASSERT_TRUE(state.On(Event::BoxOpened));
        EXPECT_EQ(state.InPractice(), practice);
        for (const Event event : row.meanwhile) {
            EXPECT_TRUE(state.On(event));
            EXPECT_EQ(state.Current(), Mode::BoxOpen);
            EXPECT_EQ(state.GateOf(Source::Midi), Gate::Ignore);
        }
        EXPECT_FALSE(state.On(Event::PlayPressed));
        ASSERT_TRUE(state.On(Event::BoxClosed));
        EXPECT_EQ(state.Current(), row.after);
    }
}

}  // namespace
