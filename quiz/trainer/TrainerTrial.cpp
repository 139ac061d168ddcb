#include "TrainerTrial.h"

#include "Answer.h"

std::int32_t TrainerTrial::LocalDay() const
{
    return LocalDayOf(utcMs, utcOffsetMinutes);
}
