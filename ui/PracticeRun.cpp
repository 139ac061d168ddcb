#include "PracticeRun.h"

#include <utility>

#include "MidiNotes.h"
#include "SoundOutput.h"

namespace {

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
    for (QTimer* timer :
         {&m_step, &m_maskRepeat, &m_questionStop, &m_window, &m_lastAnswer, &m_rightNote, &m_rightNoteStop})
        SingleShot(*timer);
    connect(&m_step, &QTimer::timeout, this, [this] { (this->*m_afterStep)(); });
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
    EnterMask();
    return true;
}

void PracticeRun::Stop()
{
    if (!m_state.On(DialogState::Event::PracticeEnded))
        return;
    StopTimers();
    StopNote(m_questionSounding, m_plan.note);
    StopNote(m_rightNoteSounding, m_plan.note);
    m_showKey(KeyHit::None(), KeyHit::None());
    emit Ended();
}

void PracticeRun::StopTimers()
{
    for (QTimer* timer :
         {&m_step, &m_maskRepeat, &m_questionStop, &m_window, &m_lastAnswer, &m_rightNote, &m_rightNoteStop})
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
    m_masksLeft = (m_plan.maskMs + MASK_SOUND_MS - 1) / MASK_SOUND_MS;
    After(m_plan.maskMs, &PracticeRun::OnMaskEnded);
    RepeatMask();
}

void PracticeRun::RepeatMask()
{
    if (m_sound)
        m_sound->PlayFeedback(SOUND_MASKING);
    if (--m_masksLeft > 0)
        m_maskRepeat.start(MASK_SOUND_MS);
}

void PracticeRun::OnMaskEnded()
{
    m_maskRepeat.stop();
    m_state.On(DialogState::Event::MaskEnded);
    After(m_plan.gapMs, &PracticeRun::OnOnset);
}

// The question sounds once, alone; its window and the wait for a late answer run from here.
void PracticeRun::OnOnset()
{
    m_state.On(DialogState::Event::QuestionOnset);
    if (m_sound) {
        NoteStart(*m_sound, m_plan.program, m_plan.note, m_plan.velocity);
        m_sound->NoteLength(m_plan.note, QUESTION_MS);
        m_questionSounding = true;
    }
    m_onset = m_clock();
    m_questionStop.start(QUESTION_MS);
    m_window.start(m_plan.windowMs);
    m_lastAnswer.start(LAST_ANSWER_MS);
    emit TrialSounded(m_plan);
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
    if (note) {
        trial.answeredNote = note;
        trial.answerMs = now.steadyMs - m_onset.steadyMs;
    }
    outcome.onset = m_onset;
    outcome.pressedEarly = m_pressedEarly;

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
