#include "WeakNotes.h"

#include <algorithm>
#include <cstdlib>

#include "WeightedDraw.h"

namespace {
// Keeps the best-known note's weight above zero.
constexpr double WEIGHT_FLOOR = 0.02;
}  // namespace

double NoteWeight(int recentAnswers, int recentWrong)
{
    const double wrongShare = (recentWrong + 1.0) / (recentAnswers + 2.0);
    return WEIGHT_FLOOR + wrongShare * wrongShare;
}

void WeakNotes::Add(const Answer& answer)
{
    const int index = NoteIndex(answer.questionNote);
    if (index < 0 || answer.mode != TrialMode::Game)
        return;
    auto& recent = m_recentRight[static_cast<std::size_t>(index)];
    recent.push_back(answer.Correct());
    if (recent.size() > DRILL_RECENT_ANSWERS)
        recent.pop_front();
}

void WeakNotes::Add(std::span<const Answer> answers)
{
    for (const Answer& a : answers)
        Add(a);
}

NoteWeights WeakNotes::Weights() const
{
    NoteWeights weights{};
    for (std::size_t i = 0; i < NOTE_COUNT; ++i) {
        const auto& recent = m_recentRight[i];
        const int answers = static_cast<int>(recent.size());
        const int right = static_cast<int>(std::count(recent.begin(), recent.end(), true));
        weights[i] = NoteWeight(answers, answers - right);
    }
    return weights;
}

int DrawWeighted(const NoteWeights& weights, int randomValue)
{
    // randomValue / (RAND_MAX + 1) lies in [0, 1).
    return WeightedIndex(weights, static_cast<double>(randomValue) / (static_cast<double>(RAND_MAX) + 1.0));
}
