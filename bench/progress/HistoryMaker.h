/*
 * Generates a list of answers in time order, in which the chance of a right answer climbs from 0.3
 * towards 0.9.
 */
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "Answer.h"

// `count` answers of a learner practising daily over `days` days up to `lastUtcMs`, getting better
// over time, from a fixed seed: the history the benchmark opens.
inline std::vector<Answer> MakeHistory(int count, int days, std::int64_t lastUtcMs, unsigned seed)
{
    // All choices draw from this one generator, so adding, dropping or moving a draw changes every
    // later answer for the same seed.
    std::mt19937 random(seed);
    std::vector<Answer> answers;
    answers.reserve(static_cast<std::size_t>(count));
    const std::int64_t first = lastUtcMs - std::int64_t{days} * 86'400'000;
    for (int i = 0; i < count; ++i) {
        const double progress = static_cast<double>(i) / count;
        Answer a;
        a.questionNote = static_cast<std::uint8_t>(60 + random() % 13);
        const bool right = std::uniform_real_distribution<>(0, 1)(random) < 0.3 + 0.6 * progress;
        const int miss = 1 + static_cast<int>(random() % 3);
        const int answered = a.questionNote + (random() % 2 ? miss : -miss);
        // A wrong note outside 60 to 72 is folded back in: question 60 missed by 2 downwards gives
        // 58, then 62. The fold cannot land on the question, which lies closer to the edge than
        // the miss.
        a.answeredNote = right ? a.questionNote
                               : static_cast<std::uint8_t>(answered < 60   ? 60 + miss
                                                           : answered > 72 ? 72 - miss
                                                                           : answered);
        a.questionProgram = random() % 4 ? 0 : static_cast<std::int32_t>(random() % 128);
        a.keyboardProgram = 0;
        a.judgeCount = 1 + static_cast<std::int32_t>(random() % 4 == 0);
        if (random() % 20)
            a.answerMs = 800 + static_cast<std::int64_t>(random() % 6000);
        // Progress stays below 1, so each answer falls before lastUtcMs: 4 answers over 8 days
        // land on days 0, 2, 4 and 6.
        a.utcMs = first + static_cast<std::int64_t>(progress * days * 86'400'000.0);
        a.utcOffsetMinutes = 540;
        answers.push_back(a);
    }
    return answers;
}
