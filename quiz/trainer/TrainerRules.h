#pragma once

#include <cstdint>

// The trainer's protocol in numbers; docs/trainer.md gives the reason for each.

// Mastery: at the end of a practice session every pitch class in play has at least MASTERY_RIGHT
// of its last MASTERY_RECENT trials right within the answer window (90 %), at least MASTERY_FRESH
// of those from that session, and that held at the end of MASTERY_SESSIONS separate practice
// sessions of the level: on different local days, or ending at least MASTERY_SESSION_GAP_MS apart.
constexpr int MASTERY_RECENT = 20;
constexpr int MASTERY_RIGHT = 18;
constexpr int MASTERY_FRESH = 10;
constexpr int MASTERY_SESSIONS = 2;
constexpr std::int64_t MASTERY_SESSION_GAP_MS = 3'600'000;

// Levels are named by the pitch classes in play: level 1 has 2, level 11 all 12.
constexpr int FIRST_LEVEL_PITCH_CLASSES = 2;
constexpr int LAST_LEVEL = 11;
constexpr int LevelOf(int pitchClassesInPlay)
{
    return pitchClassesInPlay - 1;
}

// The answer window: 4 s at level 1, 200 ms shorter at each level, 2 s at level 11.
constexpr std::int32_t FIRST_WINDOW_MS = 4000;
constexpr std::int32_t LAST_WINDOW_MS = 2000;
constexpr std::int32_t WINDOW_STEP_MS = (FIRST_WINDOW_MS - LAST_WINDOW_MS) / (LAST_LEVEL - 1);
constexpr std::int32_t AnswerWindowMs(int level)
{
    const int clamped = level < 1 ? 1 : (level > LAST_LEVEL ? LAST_LEVEL : level);
    return FIRST_WINDOW_MS - (clamped - 1) * WINDOW_STEP_MS;
}

// The draw within a level: a pitch class weighs DRAW_WEIGHT_BASE plus DRAW_WEIGHT_NEED times the
// share of its last MASTERY_RECENT trials that were not right within the window (a trial not yet
// had counts as not right): 3 for a pitch class never asked, 1.2 for one at the 90 % of mastery,
// 1 for one all right.
constexpr double DRAW_WEIGHT_BASE = 1.0;
constexpr double DRAW_WEIGHT_NEED = 2.0;

// A trial's timing: the masking sound after the previous trial's feedback, then a silent gap drawn
// uniformly, then the question, sounding alone, at a loudness drawn uniformly around the game's.
constexpr std::int32_t MASK_MS = 1000;
constexpr std::int32_t GAP_MIN_MS = 1000;
constexpr std::int32_t GAP_MAX_MS = 3000;
constexpr std::int32_t QUESTION_MS = 1000;
constexpr double LOUDNESS_SPREAD_DB = 6.0;

// The test block: TEST_TRIALS trials over the pitch classes in play, no feedback, on an untrained
// timbre, after TEST_MASK_MIN_MS to TEST_MASK_MAX_MS of masking sound; offered when no test was
// taken in the last TEST_INTERVAL_MS (and before the first training, as a baseline).
constexpr int TEST_TRIALS = 36;
constexpr std::int32_t TEST_MASK_MIN_MS = 10'000;
constexpr std::int32_t TEST_MASK_MAX_MS = 20'000;
constexpr std::int64_t TEST_INTERVAL_MS = 7 * 86'400'000LL;
