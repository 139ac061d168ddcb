#pragma once

// What the dialog is doing, and so what each source of input may do: one state, moved by the
// dialog's timers and signals. The designed game knows only Idle, QuestionSounding, Holding and
// BoxOpen; a practice session of the trainer goes round Masking, Gap, AnswerWindow, LateAnswer and
// Feedback until it ends, and waits in SoundPaused while no sound goes out.
class DialogState {
public:
    enum class Mode {
        Idle,              // the game waits for the player
        QuestionSounding,  // Play's one second
        Holding,           // the pointer holds a key of the picture down
        BoxOpen,           // a box (the verdict, the help) is open over the window
        Masking,           // the masking sound between trials
        Gap,               // the silence before the question
        AnswerWindow,      // from the question's onset until its window closes
        LateAnswer,        // the window has closed; an answer now is late
        Feedback,          // the verdict is shown and sounds
        SoundPaused,       // no sound goes out: the session waits for it, the open trial dropped
    };

    enum class Source { Pointer, Letters, Midi, Buttons };

    // What one input does in the current state.
    enum class Gate {
        Pass,      // does what it does in the designed game
        HoldBack,  // waits, in order, until the state ends
        Ignore,    // is dropped
        Early,     // is dropped and counted as pressed too early
        Answer,    // commits the trial's answer, silently
        Late,      // commits the trial's answer, marked late
    };

    enum class Event {
        PlayPressed,
        QuestionEnded,
        HoldStarted,
        HoldEnded,
        BoxOpened,
        BoxClosed,
        PracticeStarted,
        MaskEnded,
        QuestionOnset,  // the question's first sample was rendered
        QuestionNotSounded,
        WindowEnded,
        Answered,
        FeedbackEnded,
        PracticeEnded,
        SoundLost,
        SoundBack,
    };

    Mode Current() const { return m_mode; }
    // The mode a box is open over, or the current one.
    Mode Underlying() const { return m_mode == Mode::BoxOpen ? m_underBox : m_mode; }
    Gate GateOf(Source source) const;
    // Moves by `event`; false, and no move, when the event means nothing in the current state.
    bool On(Event event);
    // Whether a practice session runs (a box open over one included).
    bool InPractice() const;

private:
    static bool IsPractice(Mode mode);

    Mode m_mode = Mode::Idle;
    // The state a box was opened over, to go back to when it closes.
    Mode m_underBox = Mode::Idle;
};
