#include "Answer.h"

std::int32_t LocalDayOf(std::int64_t utcMs, std::int32_t utcOffsetMinutes)
{
    constexpr std::int64_t MS_PER_DAY = 86'400'000;
    const std::int64_t localMs = utcMs + std::int64_t{utcOffsetMinutes} * 60'000;
    // Floor division: a moment before 1970 belongs to a day before day 0.
    std::int64_t day = localMs / MS_PER_DAY;
    if (localMs % MS_PER_DAY < 0)
        --day;
    return static_cast<std::int32_t>(day);
}

std::int32_t Answer::LocalDay() const
{
    return LocalDayOf(utcMs, utcOffsetMinutes);
}

bool Answer::Correct() const
{
    if (mode == TrialMode::Game)
        return answeredNote == questionNote;
    return answeredNote != UNANSWERED_NOTE && answeredNote % 12 == questionNote % 12;
}

int Answer::ErrorSemitones() const
{
    const int error = int{answeredNote} - int{questionNote};
    if (mode == TrialMode::Game)
        return error;
    if (answeredNote == UNANSWERED_NOTE)
        return 0;
    const int folded = ((error % 12) + 12) % 12;
    return folded > 6 ? folded - 12 : folded;
}
