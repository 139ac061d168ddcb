#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "Answer.h"
#include "DialogState.h"
#include "KeyHit.h"
#include "SoundOutput.h"
#include "TrainerTrial.h"
#include "TrialPlanner.h"

// What one trial of a practice session came to.
struct FinishedTrial {
    TrainerTrial trial;
    Moment onset;          // the question's onset: its note-on's wall clock, its first sample's steady time
    int pressedEarly = 0;  // keys pressed during the mask or the gap: counted, never an answer
    // Steady times in nanoseconds, as the output says its sounds leave it (0 when it did not say):
    // the mask's first sample, the gap's start (the end of the mask's last sound), the question's
    // first audible sample (which the answer window and the answer time run from); and the
    // answer's key, by the moment clock.
    std::int64_t maskNs = 0;
    std::int64_t gapNs = 0;
    std::int64_t onsetNs = 0;
    std::int64_t answerNs = 0;
};

// Runs a practice session's trials through the dialog's state: the masking sound, the silent gap,
// the question once, the answer window from its onset, the first key as the answer, then the
// feedback (the chime, or the buzzer and the right note once more) and the next trial's mask.
// The keys make no sound in a practice session; the dialog hands each one on while the state's
// gate for it is Early, Answer or Late. The sound output is watched all along: the window opens
// only once the question's first sample was rendered, a question that did not sound is asked
// again without being counted, and while no sound goes out the session waits (SoundPaused).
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
    // How often the sound output's status and the question's onset are read.
    static constexpr int SOUND_WATCH_MS = 10;
    // A question whose first sample was not rendered within its own length did not sound.
    static constexpr int ONSET_BOUND_MS = QUESTION_MS;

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
    // The question did not sound: the trial is asked again after a new mask, not counted.
    void QuestionNotSounded();
    // No sound goes out (`status` says why, and again when it changes): the open trial is dropped
    // and the session waits; SoundResumed when sound is back, with a new mask.
    void SoundPaused(SoundStatus status);
    void SoundResumed();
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
    void OnGapEnded();
    void WatchSound();
    void OnOnset(std::int64_t steadyNs);
    void OnNotSounded();
    void Pause(SoundStatus status);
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
    std::int64_t m_maskNs = 0;
    std::int64_t m_gapNs = 0;
    std::int64_t m_onsetNs = 0;
    // The question's note-on, as the output counts them, whose onset is waited for.
    std::uint64_t m_questionNoteOn = 0;
    // The mask's first and latest sounds, as the output counts its feedback sounds.
    std::uint64_t m_firstMask = 0;
    std::uint64_t m_lastMask = 0;
    SoundStatus m_pausedFor = SoundStatus::Playing;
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
    QTimer m_onsetBound;
    QTimer m_soundWatch;
};
