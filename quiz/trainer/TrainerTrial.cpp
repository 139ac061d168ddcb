#include "TrainerTrial.h"

#include "Answer.h"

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
