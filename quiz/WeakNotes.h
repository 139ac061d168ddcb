#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "Answer.h"

// The weak-notes drill: how often each note is asked, from the player's recent answers.
using NoteWeights = std::array<double, NOTE_COUNT>;

// How many recent answers of each note count.
constexpr int DRILL_RECENT_ANSWERS = 30;

// The weight of one note from its recent answers: the square of the smoothed share of wrong answers
// (e = (wrong + 1) / (answers + 2), so a note never asked counts as half wrong) plus a floor:
// 0.02 + e². A note always wrong over 30 answers weighs 0.96, one never asked 0.27, one always
// right 0.021, so the best-known note still comes up, about one time in 45 of the worst-known one.
double NoteWeight(int recentAnswers, int recentWrong);

// The recent answers of each note, newest last; answers older than the last
// DRILL_RECENT_ANSWERS of their note drop out.
class WeakNotes {
public:
    // Adds answers in the order they were made (oldest first).
    void Add(const Answer& answer);
    void Add(std::span<const Answer> answers);
    NoteWeights Weights() const;

private:
    std::array<std::deque<bool>, NOTE_COUNT> m_recentRight;  // per note, oldest first
};

// A note index (0 to 12) drawn by weight from one value of the C library's generator
// (0 to RAND_MAX).
int DrawWeighted(const NoteWeights& weights, int randomValue);
