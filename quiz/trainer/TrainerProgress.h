#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "PitchClassOrder.h"
#include "TrainerRules.h"
#include "TrainerTrial.h"

// Draw weights by pitch class; 0 for a pitch class not in play.
using PitchClassWeights = std::array<double, PITCH_CLASS_COUNT>;

// What the learner sees of one pitch class, from its last MASTERY_RECENT training trials.
struct PitchClassFigures {
    bool inPlay = false;
    int recent = 0;                        // trials counted, at most MASTERY_RECENT
    int rightInWindow = 0;                 // of those, right within the answer window
    int late = 0;                          // of those, answered after the window (never right)
    int unanswered = 0;                    // of those, no key at all
    std::optional<double> accuracy;        // rightInWindow / recent; none before the first trial
    std::optional<double> medianAnswerMs;  // over the answered ones, late ones included
    double weight = 0.0;                   // the draw's weight now
    bool operator==(const PitchClassFigures&) const = default;
};

// The pitch classes mastered by the end of a local day (days since 1970-01-01).
struct DayMastered {
    std::int32_t day = 0;
    int mastered = 0;
    bool operator==(const DayMastered&) const = default;
};

// One test block's result: right within the window out of its trials.
struct TestResult {
    static constexpr double CHANCE = 1.0 / PITCH_CLASS_COUNT;  // a guess among all twelve keys

    std::int64_t sessionId = 0;
    std::int32_t day = 0;
    std::int32_t program = 0;
    int pitchClassesInPlay = 0;  // a guesser who knows them scores 1 in this many
    int trials = 0;
    int right = 0;

    std::optional<double> Accuracy() const;
    double ChanceInPlay() const;
    // The chance of `right` or more right out of `trials` by guessing at `chance` (the binomial
    // tail): below 0.05, the result is unlikely to be luck.
    double ProbabilityByChance(double chance) const;
    bool operator==(const TestResult&) const = default;
};

// Right within the window out of the trials on one program, training and tests apart.
struct TimbreTally {
    std::int32_t program = 0;
    TrialMode mode = TrialMode::Trainer;
    int trials = 0;
    int right = 0;
    bool operator==(const TimbreTally&) const = default;
};

// The learner's state, replayed from the kept trials (oldest first): the level and the pitch
// classes in play, each one's recent trials, mastery, the draw's weights and every figure the
// trainer shows. It counts only what a trial's first key committed; the designed game's answers
// (TrialMode::Game) are ignored, and test trials count only towards the test results and the
// timbres.
class TrainerProgress {
public:
    // `firstInPlay` pitch classes of `order` are in play at the start (at least 2).
    explicit TrainerProgress(PitchClassOrder order = DEFAULT_ORDER, int firstInPlay = FIRST_LEVEL_PITCH_CLASSES);
    // A learner's progress from their own first pitch classes (OrderStartingWith; the default
    // order's first two when fewer than two are valid).
    static TrainerProgress StartingWith(std::span<const int> firstPitchClasses);

    void Add(const TrainerTrial& trial);
    void Add(std::span<const TrainerTrial> trials);
    // The practice session of the last training trial ended: its state at its end is judged
    // against the criterion, and the level rises (true) when it holds there and did at the end of
    // an earlier, separate session of this level. A training trial of another session ends the one
    // before by itself; after replaying the kept trials, and when a session stops, call it.
    bool EndSession();

    int Level() const { return LevelOf(m_inPlay); }
    int InPlayCount() const { return m_inPlay; }
    std::span<const int> InPlay() const
    {
        return std::span<const int>(m_order).first(static_cast<std::size_t>(m_inPlay));
    }
    bool IsInPlay(int pitchClass) const;
    // The pitch classes in play, bit n for pitch class n (TrainerTrial::inPlay).
    std::uint16_t InPlayMask() const;
    // Those in play at the first level: the learner's first pitch classes.
    std::span<const int> FirstPitchClasses() const
    {
        return std::span<const int>(m_order).first(static_cast<std::size_t>(m_firstInPlay));
    }
    // The trials taken so far, training and tests: once there is one, the first pitch classes are
    // the learner's for good.
    int Trials() const { return m_trials; }
    const PitchClassOrder& Order() const { return m_order; }
    // The pitch class the next level adds; none once all twelve are in play.
    std::optional<int> NextPitchClass() const;
    // The pitch classes of the levels passed: 0 at the first level, 12 once the last is passed.
    int Mastered() const;
    bool Complete() const { return m_complete; }
    std::int32_t WindowMs() const { return AnswerWindowMs(Level()); }
    // The separate practice sessions at whose end this level's criterion held so far (advancing
    // takes MASTERY_SESSIONS): one within the hour of a session counted, on its day, adds none.
    int SessionsMet() const;

    PitchClassWeights Weights() const;
    PitchClassFigures Figures(int pitchClass) const;
    // Calendar order.
    std::vector<DayMastered> MasteredByDay() const;
    // Oldest first.
    std::vector<TestResult> Tests() const;
    std::optional<std::int64_t> LastTestUtcMs() const { return m_lastTestUtcMs; }
    // The practice session of the last training trial while its end is not judged yet.
    std::optional<std::int64_t> OpenSession() const
    {
        return m_open ? std::optional<std::int64_t>(m_open->sessionId) : std::nullopt;
    }
    // By program, training before tests.
    std::vector<TimbreTally> ByTimbre() const;
    // The programs training trials were played on.
    std::vector<std::int32_t> TrainedPrograms() const;

private:
    struct Recent {
        bool rightInWindow = false;
        bool late = false;
        bool answered = false;
        std::optional<std::int64_t> answerMs;
        std::int64_t sessionId = 0;
    };
    struct Meeting {
        std::int64_t sessionId = 0;
        std::int64_t utcMs = 0;
        std::int32_t day = 0;
    };

    void AddTraining(const TrainerTrial& trial);
    void AddTest(const TrainerTrial& trial);
    bool CriterionHolds(std::int64_t sessionId) const;
    static bool Separate(const Meeting& earlier, const Meeting& later);
    bool SeparateFromAnEarlierMeeting(const Meeting& meeting) const;
    void Advance();

    PitchClassOrder m_order;
    int m_firstInPlay;
    int m_inPlay;
    int m_trials = 0;
    bool m_complete = false;
    std::array<std::deque<Recent>, PITCH_CLASS_COUNT> m_recent;
    std::vector<Meeting> m_met;     // this level's sessions that ended at the criterion
    std::optional<Meeting> m_open;  // the session of the last training trial, until it ends
    std::map<std::int32_t, int> m_masteredByDay;
    std::vector<TestResult> m_tests;
    std::optional<std::int64_t> m_lastTestUtcMs;
    std::map<std::pair<TrialMode, std::int32_t>, TimbreTally> m_timbres;
};

// The learner's first pitch classes as the kept trials (oldest first) hold them: those in play at
// the first one. None before a trial is kept, or when the first was kept before they were recorded
// (the default order's then).
std::vector<int> FirstPitchClassesOf(std::span<const TrainerTrial> kept);

// The progress replayed from the history's answers, oldest first (the game's are skipped; each
// trial made again by TrialOfAnswer), its last practice session ended as the game's end ended it.
// The first pitch classes are the kept trials' own (FirstPitchClassesOf), else `picked` (the
// player's pick, for a learner with no trial kept yet), else the default order's.
TrainerProgress ReplayProgress(std::span<const Answer> kept, std::span<const int> picked = {});
// The same while the practice session `open` still runs: its end is not judged, and a test block's
// trials are left out until it ends, as a test shows nothing of its answers while it runs.
TrainerProgress ReplayProgress(std::span<const Answer> kept, std::optional<std::int64_t> open,
                               std::span<const int> picked = {});
