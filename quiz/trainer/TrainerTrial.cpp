#include "TrainerTrial.h"

#include "Answer.h"
#include "TrainerRules.h"

std::int32_t TrainerTrial::LocalDay() const
{
    return LocalDayOf(utcMs, utcOffsetMinutes);
}

TrialOutcome TrainerTrial::Outcome() const
{
    if (!Answered())
        return TrialOutcome::Unanswered;
    if (!WithinWindow())
        return TrialOutcome::Late;
    return RightPitchClass() ? TrialOutcome::Right : TrialOutcome::Wrong;
}

Answer AnswerOfTrial(const TrainerTrial& trial)
{
    Answer a;
    a.mode = trial.mode;
    a.questionNote = trial.note;
    a.answeredNote = trial.answeredNote.value_or(UNANSWERED_NOTE);
    // Keys make no sound before the answer; the feedback plays on the question's instrument.
    a.questionProgram = trial.program;
    a.keyboardProgram = trial.program;
    a.judgeCount = 1;
    a.utcMs = trial.utcMs;
    a.utcOffsetMinutes = trial.utcOffsetMinutes;
    a.octave = trial.Octave();
    a.onsetMs = trial.answeredNote ? trial.answerMs : std::nullopt;
    a.withinWindow = trial.WithinWindow();
    a.level = trial.level;
    a.sessionId = trial.sessionId;
    if (trial.inPlay != 0)
        a.inPlay = trial.inPlay;
    return a;
}

std::optional<TrainerTrial> TrialOfAnswer(const Answer& a)
{
    if (a.mode == TrialMode::Game)
        return std::nullopt;
    TrainerTrial t;
    t.mode = a.mode;
    t.sessionId = a.sessionId.value_or(a.utcMs);
    t.level = a.level.value_or(1);
    t.note = a.questionNote;
    t.program = a.questionProgram;
    if (a.answeredNote != UNANSWERED_NOTE)
        t.answeredNote = a.answeredNote;
    t.answerMs = t.answeredNote ? a.onsetMs : std::nullopt;
    t.windowMs = AnswerWindowMs(t.level);
    t.utcMs = a.utcMs;
    t.utcOffsetMinutes = a.utcOffsetMinutes;
    t.inPlay = static_cast<std::uint16_t>(a.inPlay.value_or(0) & ((1 << PITCH_CLASS_COUNT) - 1));
    return t;
}
