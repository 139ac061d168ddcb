#pragma once

#include <cstdint>
#include <optional>

// A moment as the game records it: the wall clock in UTC, the local time's offset from UTC at that
// moment (as the system gave it then), and a steady clock for durations, which a wall clock moved
// by hand or by a time-zone change does not disturb.
struct Moment {
    std::int64_t utcMs = 0;             // milliseconds since 1970-01-01T00:00:00Z
    std::int32_t utcOffsetMinutes = 0;  // local time minus UTC
    std::int64_t steadyMs = 0;          // a monotonic clock, for durations only
};

// The local calendar day of a moment, as days since 1970-01-01, from the offset recorded with it:
// a later change of time zone does not move it to another day.
std::int32_t LocalDayOf(std::int64_t utcMs, std::int32_t utcOffsetMinutes);

// What kind of question an answer belongs to: the designed game's, a training trial's or a test
// trial's (no feedback, an untrained timbre). Only the game's count in the game's figures.
enum class TrialMode : std::uint8_t { Game = 0, Trainer = 1, Test = 2 };

// The answered note of a trainer's trial that ended without a key.
constexpr std::uint8_t UNANSWERED_NOTE = 255;

// One question's answer: its first Judge. A question that is never judged leaves no answer.
struct Answer {
    std::uint8_t questionNote = 0;  // 60 (low C) to 72 (high C)
    std::uint8_t answeredNote = 0;  // the note picked at the first Judge
    std::int32_t questionProgram = 0;
    std::int32_t keyboardProgram = 0;
    std::int32_t judgeCount = 1;  // Judges made on this question so far (1 at the first)
    // Keys sounded (the picture's, the letters', a MIDI keyboard's) and Plays made on this question
    // before its first Judge; none for an answer kept before they were counted.
    std::optional<std::int32_t> keysSounded;
    std::optional<std::int32_t> playsBeforeJudge;
    // From the question's first Play to its first Judge; none when it was judged before it was
    // ever played (a guess without hearing it, which no duration describes).
    std::optional<std::int64_t> answerMs;
    std::int64_t utcMs = 0;             // when the first Judge was made
    std::int32_t utcOffsetMinutes = 0;  // the local offset then, as recorded
    // A trainer's trial kept as an answer (none of these for the game's): the question's octave,
    // the time from the note's first audible sample to the first key, whether that came within
    // the answer window, the level, the practice session (its start, ms since 1970 UTC) and the
    // pitch classes in play (bit n for pitch class n; none for a trial kept before they were).
    TrialMode mode = TrialMode::Game;
    std::optional<std::int32_t> octave;
    std::optional<std::int64_t> onsetMs;
    std::optional<bool> withinWindow;
    std::optional<std::int32_t> level;
    std::optional<std::int64_t> sessionId;
    std::optional<std::int32_t> inPlay;

    // The game's answer is right on the note asked; a trainer's on its pitch class, in any octave.
    bool Correct() const;
    // Answered on the first key sounded, without trying others against the question.
    bool OnFirstKey() const { return keysSounded && *keysSounded <= 1; }
    // Positive when the answer lies above the question; a trainer's the nearest way round the
    // octave (-5 to +6), and 0 when it was not answered.
    int ErrorSemitones() const;
    // The local calendar day of the answer, as days since 1970-01-01, from the offset recorded
    // with it: a later change of time zone does not move an answer to another day.
    std::int32_t LocalDay() const;

    bool operator==(const Answer&) const = default;
};

// The number of notes asked (60 to 72) and a note's index among them; -1 for another note.
constexpr int NOTE_COUNT = 13;
constexpr int LOWEST_QUESTION_NOTE = 60;
constexpr int NoteIndex(int note)
{
    return note >= LOWEST_QUESTION_NOTE && note < LOWEST_QUESTION_NOTE + NOTE_COUNT ? note - LOWEST_QUESTION_NOTE : -1;
}
