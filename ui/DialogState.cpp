#include "DialogState.h"

using Mode = DialogState::Mode;
using Source = DialogState::Source;
using Gate = DialogState::Gate;
using Event = DialogState::Event;

Gate DialogState::GateOf(Source source) const
{
    switch (m_mode) {
    case Mode::Idle:
        return Gate::Pass;
    case Mode::QuestionSounding:
        // A MIDI key struck then would sound over the question; one it holds could end it.
        return source == Source::Midi ? Gate::Ignore : Gate::HoldBack;
    case Mode::Holding:
        // Only a MIDI keyboard plays beside the pointer's hold: nothing the player cannot see
        // happens before the button goes up.
        return source == Source::Midi ? Gate::Pass : Gate::Ignore;
    case Mode::BoxOpen:
        // The box answers for the pick the window shows, which must stay as it is.
        return Gate::Ignore;
    case Mode::Masking:
    case Mode::Gap:
        return source == Source::Buttons ? Gate::Ignore : Gate::Early;
    case Mode::AnswerWindow:
        return source == Source::Buttons ? Gate::Ignore : Gate::Answer;
    case Mode::LateAnswer:
        return source == Source::Buttons ? Gate::Ignore : Gate::Late;
    case Mode::Feedback:
    case Mode::SoundPaused:
        return Gate::Ignore;
    }
    return Gate::Ignore;
}

bool DialogState::IsPractice(Mode mode)
{
    switch (mode) {
    case Mode::Masking:
    case Mode::Gap:
    case Mode::AnswerWindow:
    case Mode::LateAnswer:
    case Mode::Feedback:
    case Mode::SoundPaused:
        return true;
    default:
        return false;
    }
}

bool DialogState::InPractice() const
{
    return IsPractice(Underlying());
}

bool DialogState::On(Event event)
{
    if (event == Event::BoxOpened) {
        if (m_mode == Mode::BoxOpen)
            return false;
        m_underBox = m_mode;
        m_mode = Mode::BoxOpen;
        return true;
    }
    if (event == Event::BoxClosed) {
        if (m_mode != Mode::BoxOpen)
            return false;
        m_mode = m_underBox;
        return true;
    }
    // Nothing starts under a box; the timers and the end of a hold move the state it gives back.
    const bool starts = event == Event::PlayPressed || event == Event::HoldStarted || event == Event::PracticeStarted;
    if (starts && m_mode == Mode::BoxOpen)
        return false;
    Mode& base = m_mode == Mode::BoxOpen ? m_underBox : m_mode;
    const auto move = [&base](Mode from, Mode to) {
        if (base != from)
            return false;
        base = to;
        return true;
    };
    switch (event) {
    case Event::PlayPressed:
        return move(Mode::Idle, Mode::QuestionSounding);
    case Event::QuestionEnded:
        return move(Mode::QuestionSounding, Mode::Idle);
    case Event::HoldStarted:
        return move(Mode::Idle, Mode::Holding);
    case Event::HoldEnded:
        return move(Mode::Holding, Mode::Idle);
    case Event::PracticeStarted:
        return move(Mode::Idle, Mode::Masking);
    case Event::MaskEnded:
        return move(Mode::Masking, Mode::Gap);
    case Event::QuestionOnset:
        return move(Mode::Gap, Mode::AnswerWindow);
    case Event::QuestionNotSounded:
        return move(Mode::Gap, Mode::Masking);
    case Event::WindowEnded:
        return move(Mode::AnswerWindow, Mode::LateAnswer);
    case Event::Answered:
        return move(Mode::AnswerWindow, Mode::Feedback) || move(Mode::LateAnswer, Mode::Feedback);
    case Event::FeedbackEnded:
        return move(Mode::Feedback, Mode::Masking);
    case Event::PracticeEnded:
        if (!IsPractice(base))
            return false;
        base = Mode::Idle;
        return true;
    case Event::SoundLost:
        if (!IsPractice(base) || base == Mode::SoundPaused)
            return false;
        base = Mode::SoundPaused;
        return true;
    case Event::SoundBack:
        return move(Mode::SoundPaused, Mode::Masking);
    case Event::BoxOpened:
    case Event::BoxClosed:
        break;
    }
    return false;
}
