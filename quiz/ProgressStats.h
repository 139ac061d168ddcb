#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Answer.h"

// Right answers out of all answers.
struct Tally {
    std::int64_t right = 0;
    std::int64_t total = 0;
    // right / total, or none when nothing was answered.
    std::optional<double> Accuracy() const;
    bool operator==(const Tally&) const = default;
};

// counts[asked][answered], by note index (0 = 60 … 12 = 72); the diagonal holds the right answers.
// Answers to questions on a program without a definite pitch (PitchTable::Pitchless: a seashore, a
// gunshot) are counted apart, so that no learner's notes are marked down for what nobody could hear.
using ConfusionMatrix = std::array<std::array<std::int64_t, NOTE_COUNT>, NOTE_COUNT>;

struct DayTally {
    std::int32_t day = 0;  // local calendar day, days since 1970-01-01 (Answer::LocalDay)
    Tally tally;
    bool operator==(const DayTally&) const = default;
};

struct ProgramTally {
    std::int32_t program = 0;  // the question's program
    Tally tally;
    bool operator==(const ProgramTally&) const = default;
};

// Whether the answer's question was on a program without a definite pitch.
bool OnPitchlessProgram(const Answer& answer);

// Pure functions over a list of answers (any order). The confusion, and the per-note figures drawn
// from it, leave out the answers on pitchless programs, which PitchlessTally() counts.
std::array<Tally, NOTE_COUNT> AccuracyByNote(std::span<const Answer> answers);
ConfusionMatrix Confusion(std::span<const Answer> answers);
Tally PitchlessTally(std::span<const Answer> answers);
// Mean of |answered - asked| in semitones; none without answers.
std::optional<double> MeanAbsoluteError(std::span<const Answer> answers);
// The median (the mean of the two middle values for an even count); none for no values.
std::optional<double> Median(std::vector<std::int64_t> values);
// Median of the answer times that are known (the mean of the two middle ones for an even count);
// none when no answer has a time.
std::optional<double> MedianAnswerMs(std::span<const Answer> answers);
// One entry per local day that has answers, in calendar order, whatever order the answers
// were made or recorded in.
std::vector<DayTally> AccuracyByDay(std::span<const Answer> answers);
// One entry per question program that has answers, by program number.
std::vector<ProgramTally> AccuracyByProgram(std::span<const Answer> answers);
// The answers given on the first key sounded (Answer::OnFirstKey): a player who tries keys
// against the question until one matches scores well overall but not here.
Tally AccuracyOnFirstKey(std::span<const Answer> answers);

// Everything the progress window shows, in a form both a list of answers and the history's
// aggregate queries produce, so 200 000 stored answers need not be loaded one by one.
struct ProgressSummary {
    std::int64_t answers = 0;
    ConfusionMatrix confusion{};         // without the answers on pitchless programs
    Tally pitchless;                     // the answers on pitchless programs
    std::vector<DayTally> days;          // calendar order
    std::vector<ProgramTally> programs;  // by program number
    std::optional<double> medianAnswerMs;
    Tally onFirstKey;  // answers whose keys sounded are not known are not counted

    bool operator==(const ProgressSummary&) const = default;
};

// The game's answers among `answers` (a trainer's trials are left out).
ProgressSummary Summarize(std::span<const Answer> answers);
// The same figures read from a summary's confusion matrix.
std::array<Tally, NOTE_COUNT> AccuracyByNote(const ConfusionMatrix& confusion);
std::optional<double> MeanAbsoluteError(const ConfusionMatrix& confusion);
Tally Overall(const ConfusionMatrix& confusion);
