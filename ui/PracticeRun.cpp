#include "PracticeRun.h"

#include <algorithm>
#include <utility>

#include "MidiNotes.h"

namespace {

constexpr std::int64_t NS_PER_MS = 1'000'000;

void SingleShot(QTimer& timer)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
}

// The picture's key for a note of any octave: its pitch class on the lower octave's keys.
KeyHit KeyOfPitchClass(int note)
{
    return KeyHit::Key(PitchClassOfNote(note));
}

}  // namespace

PracticeRun::PracticeRun(DialogState& state, ShowKey showKey, MomentClock clock, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_showKey(std::move(showKey)),
      m_clock(std::move(clock))
{
    for (QTimer* timer : {&m_step, &m_maskRepeat, &m_questionStop, &m_window, &m_lastAnswer, &m_rightNote,
                          &m_rightNoteStop, &m_onsetBound})
        SingleShot(*timer);
    m_soundWatch.setInterval(SOUND_WATCH_MS);
    connect(&m_soundWatch, &QTimer::timeout, this, &PracticeRun::WatchSound);
    connect(&m_onsetBound, &QTimer::timeout, this, &PracticeRun::OnNotSounded);
    // Called through a copy: GCC 12 in the sanitizer build takes a call through the member itself
    // for a read of memory not yet set.
    connect(&m_step, &QTimer::timeout, this, [this] {
        const Step step = m_afterStep;
        (this->*step)();
    });
    connect(&m_maskRepeat, &QTimer::timeout, this, &PracticeRun::RepeatMask);
    connect(&m_questionStop, &QTimer::timeout, this, &PracticeRun::OnQuestionStop);
    connect(&m_window, &QTimer::timeout, this, &PracticeRun::OnWindowEnded);
    connect(&m_lastAnswer, &QTimer::timeout, this, [this] { Commit(std::nullopt); });
    connect(&m_rightNote, &QTimer::timeout, this, &PracticeRun::OnRightNote);
    connect(&m_rightNoteStop, &QTimer::timeout, this, &PracticeRun::OnRightNoteStop);
}

PracticeRun::~PracticeRun()
{
    StopNote(m_questionSounding, m_plan.note);
    StopNote(m_rightNoteSounding, m_plan.note);
}

bool PracticeRun::Start(std::int64_t sessionId, NextTrial next)
{
    if (!m_state.On(DialogState::Event::PracticeStarted))
        return false;
    m_sessionId = sessionId;
    m_next = std::move(next);
    emit Started();
    m_soundWatch.start();
    const SoundStatus status = m_sound ? m_sound->Status() : SoundStatus::None;
    if (status == SoundStatus::Playing)
        EnterMask();
    else
        Pause(status);
    return true;
}

void PracticeRun::Stop()
{
    if (!m_state.On(DialogState::Event::PracticeEnded))
        return;
    StopTimers();
    m_soundWatch.stop();
    StopNote(m_questionSounding, m_plan.note);
    StopNote(m_rightNoteSounding, m_plan.note);
    m_showKey(KeyHit::None(), KeyHit::None());
    emit Ended();
}

void PracticeRun::StopTimers()
{
    for (QTimer* timer : {&m_step, &m_maskRepeat, &m_questionStop, &m_window, &m_lastAnswer, &m_rightNote,
                          &m_rightNoteStop, &m_onsetBound})
        timer->stop();
}

void PracticeRun::After(int milliseconds, Step step)
{
    m_afterStep = step;
    m_step.start(milliseconds);
}

void PracticeRun::StopNote(bool& sounding, std::uint8_t note)
{
    if (sounding && m_sound)
        NoteStop(*m_sound, note);
    sounding = false;
}

// The masking sound plays whole, again every second, until the mask's time is up.
void PracticeRun::EnterMask()
{
    const std::optional<TrialPlan> next = m_next();
    if (!next) {
        Stop();
        return;
    }
    m_plan = *next;
    m_pressedEarly = 0;
    m_maskNs = 0;
    m_gapNs = 0;
    m_firstMask = 0;
    m_masksLeft = (m_plan.maskMs + MASK_SOUND_MS - 1) / MASK_SOUND_MS;
    After(m_plan.maskMs, &PracticeRun::OnMaskEnded);
    RepeatMask();
}

void PracticeRun::RepeatMask()
{
    if (m_sound) {
        m_sound->PlayFeedback(SOUND_MASKING);
        m_lastMask = m_sound->FeedbackSent();
        if (m_firstMask == 0)
            m_firstMask = m_lastMask;
    }
    if (--m_masksLeft > 0)
        m_maskRepeat.start(MASK_SOUND_MS);
}

void PracticeRun::OnMaskEnded()
{
    m_maskRepeat.stop();
    m_state.On(DialogState::Event::MaskEnded);
    After(m_plan.gapMs, &PracticeRun::OnGapEnded);
}

// The question sounds once, alone. Until the output says its first sample was rendered, keys
// still count as early: the window opens at the onset.
void PracticeRun::OnGapEnded()
{
    m_onset = m_clock();
    const std::uint64_t before = m_sound->NoteOnsSent();
    NoteStart(*m_sound, m_plan.program, m_plan.note, m_plan.velocity);
    m_sound->NoteLength(m_plan.note, QUESTION_MS);
    m_questionSounding = true;
    m_questionStop.start(QUESTION_MS);
    m_questionNoteOn = m_sound->NoteOnsSent();
    if (m_questionNoteOn == before) {
        OnNotSounded();
        return;
    }
    m_onsetBound.start(ONSET_BOUND_MS);
    WatchSound();
}

// Polled: the output's status and the question's onset are atomics the engine's threads write;
// reading them never waits.
void PracticeRun::WatchSound()
{
    const SoundStatus status = m_sound ? m_sound->Status() : SoundStatus::None;
    const bool paused = m_state.Underlying() == DialogState::Mode::SoundPaused;
    if (status != SoundStatus::Playing) {
        if (!paused) {
            Pause(status);
        } else if (status != m_pausedFor) {
            m_pausedFor = status;
            emit SoundPaused(status);
        }
        return;
    }
    if (paused) {
        m_state.On(DialogState::Event::SoundBack);
        emit SoundResumed();
        EnterMask();
        return;
    }
    if (const NoteOnset mask = m_sound->LatestFeedbackOnset(); mask.kind == NoteOnset::Kind::Sounded) {
        if (mask.noteOn == m_firstMask)
            m_maskNs = mask.steadyNs;
        if (mask.noteOn == m_lastMask)
            m_gapNs = mask.steadyNs + std::int64_t{MASK_SOUND_MS} * NS_PER_MS;
    }
    if (!m_onsetBound.isActive())
        return;
    const NoteOnset onset = m_sound->LatestOnset();
    if (onset.noteOn != m_questionNoteOn)
        return;
    if (onset.kind == NoteOnset::Kind::Sounded)
        OnOnset(onset.steadyNs);
    else if (onset.kind == NoteOnset::Kind::Silent)
        OnNotSounded();
}

// The window and the wait for a late answer run from the first sample's leaving the output,
// which may still be ahead (the output's latency).
void PracticeRun::OnOnset(std::int64_t steadyNs)
{
    m_onsetBound.stop();
    m_state.On(DialogState::Event::QuestionOnset);
    m_onsetNs = steadyNs;
    m_onset.steadyMs = steadyNs / NS_PER_MS;
    const std::int64_t sinceMs = m_clock().steadyMs - m_onset.steadyMs;
    m_window.start(static_cast<int>(std::max<std::int64_t>(0, m_plan.windowMs - sinceMs)));
    m_lastAnswer.start(static_cast<int>(std::max<std::int64_t>(0, LAST_ANSWER_MS - sinceMs)));
    emit TrialSounded(m_plan);
}

void PracticeRun::OnNotSounded()
{
    m_onsetBound.stop();
    m_questionStop.stop();
    StopNote(m_questionSounding, m_plan.note);
    m_state.On(DialogState::Event::QuestionNotSounded);
    emit QuestionNotSounded();
    EnterMask();
}

// What sounds stops and the open trial is dropped; the next one starts with a mask of its own.
void PracticeRun::Pause(SoundStatus status)
{
    StopTimers();
    StopNote(m_questionSounding, m_plan.note);
    StopNote(m_rightNoteSounding, m_plan.note);
    m_showKey(KeyHit::None(), KeyHit::None());
    m_state.On(DialogState::Event::SoundLost);
    m_pausedFor = status;
    emit SoundPaused(status);
}

void PracticeRun::OnQuestionStop()
{
    StopNote(m_questionSounding, m_plan.note);
}

void PracticeRun::OnWindowEnded()
{
    m_state.On(DialogState::Event::WindowEnded);
}

void PracticeRun::KeyPressed(std::uint8_t note, DialogState::Gate gate)
{
    switch (gate) {
    case DialogState::Gate::Early:
        ++m_pressedEarly;
        return;
    case DialogState::Gate::Answer:
    case DialogState::Gate::Late:
        Commit(note);
        return;
    default:
        return;
    }
}

void PracticeRun::Commit(std::optional<std::uint8_t> note)
{
    if (!m_state.On(DialogState::Event::Answered))
        return;
    const Moment now = m_clock();
    m_window.stop();
    m_lastAnswer.stop();
    m_questionStop.stop();
    // The feedback is heard alone.
    StopNote(m_questionSounding, m_plan.note);

    FinishedTrial outcome;
    TrainerTrial& trial = outcome.trial;
    trial.mode = m_plan.mode;
    trial.sessionId = m_sessionId;
    trial.level = m_plan.level;
    trial.note = m_plan.note;
    trial.program = m_plan.program;
    trial.windowMs = m_plan.windowMs;
    trial.utcMs = m_onset.utcMs;
    trial.utcOffsetMinutes = m_onset.utcOffsetMinutes;
    const std::int64_t answerNs = now.steadyMs * NS_PER_MS;
    if (note) {
        trial.answeredNote = note;
        // A key cannot answer a sound before it is heard: one that comes before the first sample
        // leaves (within the output's latency) is taken as at once.
        trial.answerMs = std::max<std::int64_t>(0, (answerNs - m_onsetNs + NS_PER_MS / 2) / NS_PER_MS);
    }
    outcome.onset = m_onset;
    outcome.pressedEarly = m_pressedEarly;
    outcome.maskNs = m_maskNs;
    outcome.gapNs = m_gapNs;
    outcome.onsetNs = m_onsetNs;
    outcome.answerNs = note ? answerNs : 0;

    int feedbackMs = NO_FEEDBACK_MS;
    if (m_plan.feedback) {
        const bool right = trial.RightPitchClass();
        m_answerKey = note ? KeyOfPitchClass(*note) : KeyHit::None();
        if (note)
            m_showKey(m_answerKey, KeyHit::None());
        if (m_sound)
            m_sound->PlayFeedback(right ? SOUND_RIGHT_ANSWER : SOUND_WRONG_ANSWER);
        if (!right)
            m_rightNote.start(RIGHT_NOTE_DELAY_MS);
        feedbackMs = right ? RIGHT_FEEDBACK_MS : WRONG_FEEDBACK_MS;
    }
    After(feedbackMs, &PracticeRun::OnFeedbackEnded);
    emit TrialEnded(outcome);
}

// A wrong answer's teaching: the right key shown beside the player's and its note once more on
// the question's instrument.
void PracticeRun::OnRightNote()
{
    m_showKey(m_answerKey, KeyOfPitchClass(m_plan.note));
    if (!m_sound)
        return;
    NoteStart(*m_sound, m_plan.program, m_plan.note, m_plan.velocity);
    m_sound->NoteLength(m_plan.note, QUESTION_MS);
    m_rightNoteSounding = true;
    m_rightNoteStop.start(QUESTION_MS);
}

void PracticeRun::OnRightNoteStop()
{
    StopNote(m_rightNoteSounding, m_plan.note);
}

void PracticeRun::OnFeedbackEnded()
{
    StopNote(m_rightNoteSounding, m_plan.note);
    m_rightNote.stop();
    m_rightNoteStop.stop();
    m_showKey(KeyHit::None(), KeyHit::None());
    m_state.On(DialogState::Event::FeedbackEnded);
    EnterMask();
}
