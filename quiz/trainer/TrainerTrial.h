#pragma once

#include <cstdint>
#include <optional>

#include "Answer.h"
#include "PitchClass.h"

// What a trial's first key made of it, for the feedback and the figures.
enum class TrialOutcome : std::uint8_t {
    Right,       // the right pitch class within the window
    Wrong,       // another pitch class within the window
    Late,        // a key after the window, right or not: never counted as right
    Unanswered,  // no key at all
};

// One trial of a practice session as it is kept: the question and the first key pressed within
// it. A trial whose question did not sound is not kept at all.
struct TrainerTrial {
    TrialMode mode = TrialMode::Trainer;
    // The practice session: the moment it began, in ms since 1970-01-01T00:00:00Z. A test block
    // is a practice session of its own.
    std::int64_t sessionId = 0;
    std::int32_t level = 1;
    std::uint8_t note = 60;  // the question, 48 (C3) to 83 (B5)
    std::int32_t program = 0;
    // The first key pressed after the question's onset, whatever its octave; none when the trial
    // ended without one.
    std::optional<std::uint8_t> answeredNote;
    // From the question's first audible sample to that key; none without an answer.
    std::optional<std::int64_t> answerMs;
    std::int32_t windowMs = 4000;       // the answer window the trial ran with
    std::int64_t utcMs = 0;             // when the question sounded
    std::int32_t utcOffsetMinutes = 0;  // the local offset then
    // The pitch classes in play when it was asked, bit n for pitch class n; 0 for a trial kept
    // before they were recorded.
    std::uint16_t inPlay = 0;

    int PitchClass() const { return PitchClassOfNote(note); }
    int Octave() const { return OctaveOfNote(note); }
    bool Answered() const { return answeredNote.has_value(); }
    // The answer came within the window; a late answer never counts as right.
    bool WithinWindow() const { return answerMs && *answerMs <= windowMs; }
    bool RightPitchClass() const { return answeredNote && PitchClassOfNote(*answeredNote) == PitchClass(); }
    bool RightInWindow() const { return WithinWindow() && RightPitchClass(); }
    TrialOutcome Outcome() const;
    // The local calendar day of the trial, days since 1970-01-01.
    std::int32_t LocalDay() const;

    bool operator==(const TrainerTrial&) const = default;
};

// A trial as the history keeps it: an answer of its mode, the unanswered one with UNANSWERED_NOTE
// for its note; and back, none for an answer of the game.
Answer AnswerOfTrial(const TrainerTrial& trial);
std::optional<TrainerTrial> TrialOfAnswer(const Answer& answer);
