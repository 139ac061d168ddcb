#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "Answer.h"
#include "DialogState.h"
#include "KeyHit.h"
#include "TrainerTrial.h"
#include "TrialPlanner.h"

class SoundOutput;

// What one trial of a practice session came to.
struct FinishedTrial {
    TrainerTrial trial;
    Moment onset;          // the question's onset
    int pressedEarly = 0;  // keys pressed during the mask or the gap: counted, never an answer
};

// Runs a practice session's trials through the dialog's state: the masking sound, the silent gap,
// the question once, the answer window from its onset, the first key as the answer, then the
// feedback (the chime, or the buzzer and the right note once more) and the next trial's mask.
// The keys make no sound in a practice session; the dialog hands each one on while the state's
// gate for it is Early, Answer or Late.
class PracticeRun : public QObject {
    Q_OBJECT

public:
    // How long a trial waits for a late answer after the question's onset before it ends without
    // one.
    static constexpr int LAST_ANSWER_MS = 10'000;
    // After the buzzer, the right note sounds again at this delay from the answer.
    static constexpr int RIGHT_NOTE_DELAY_MS = 700;
    static constexpr int RIGHT_FEEDBACK_MS = 1200;
    static constexpr int WRONG_FEEDBACK_MS = RIGHT_NOTE_DELAY_MS + QUESTION_MS + 300;
    // A test trial shows nothing; this pause only separates the answer from the next mask.
    static constexpr int NO_FEEDBACK_MS = 300;
    static constexpr int MASK_SOUND_MS = 1000;

    // The next trial's plan; none ends the session (a test block's last trial was run).
    using NextTrial = std::function<std::optional<TrialPlan>()>;
    // Shows `key` on the picture; with `right`, a wrong answer's right key beside it, marked apart.
    using ShowKey = std::function<void(KeyHit key, KeyHit right)>;
    using MomentClock = std::function<Moment()>;

    PracticeRun(DialogState& state, ShowKey showKey, MomentClock clock, QObject* parent = nullptr);
    ~PracticeRun() override;

    void SetSound(SoundOutput* sound) { m_sound = sound; }
    // Starts a practice session from Idle; each trial's plan comes from `next`, asked at its mask
    // (so a plan follows the answers before it).
    bool Start(std::int64_t sessionId, NextTrial next);
    // Ends the session at once: what sounds stops, the open trial is dropped.
    void Stop();
    bool Running() const { return m_state.InPractice(); }
    // A key of `note` while the state's gate is `gate`.
    void KeyPressed(std::uint8_t note, DialogState::Gate gate);
    const TrialPlan& Plan() const { return m_plan; }

signals:
    void Started();
    void TrialSounded(const TrialPlan& plan);
    // A trial's first key, or its end without one: the trial is final.
    void TrialEnded(const FinishedTrial& outcome);
    void Ended();

private:
    using Step = void (PracticeRun::*)();
    // Runs `step` once `milliseconds` have passed: the mask's, the gap's and the feedback's end.
    void After(int milliseconds, Step step);
    void EnterMask();
    void RepeatMask();
    void OnMaskEnded();
    void OnOnset();
    void OnQuestionStop();
    void OnWindowEnded();
    void Commit(std::optional<std::uint8_t> note);
    void OnRightNote();
    void OnRightNoteStop();
    void OnFeedbackEnded();
    void StopNote(bool& sounding, std::uint8_t note);
    void StopTimers();

    DialogState& m_state;
    ShowKey m_showKey;
    MomentClock m_clock;
    SoundOutput* m_sound = nullptr;
    NextTrial m_next;
    std::int64_t m_sessionId = 0;

    TrialPlan m_plan;
    int m_masksLeft = 0;
    int m_pressedEarly = 0;
    KeyHit m_answerKey;  // the key of the answer given, shown with the right one after a wrong answer
    Moment m_onset;
    bool m_questionSounding = false;
    bool m_rightNoteSounding = false;

    QTimer m_step;
    Step m_afterStep = &PracticeRun::OnMaskEnded;
    QTimer m_maskRepeat;
    QTimer m_questionStop;
    QTimer m_window;
    QTimer m_lastAnswer;
    QTimer m_rightNote;
    QTimer m_rightNoteStop;
};
