#pragma once

#include <cstdint>
#include <optional>

#include "Answer.h"
#include "TrialPlanner.h"

// One practice session's bookkeeping, for the dialog that runs it: the trials it plans, the first
// key of each, and what is kept. A test block is a session of its own. It knows no clock and no
// sound: the dialog says when the question sounded and when the key came.
class PracticeSession {
public:
    enum class Kind : std::uint8_t { Training, Test };

    // `progress` outlives the session and takes each kept trial. The session's id is `start`'s
    // wall clock. `ok` is the pitch table: a varied trial and a test draw from the programs ok on
    // every note the pitch classes in play are asked on.
    PracticeSession(TrainerProgress& progress, Kind kind, const Moment& start, TimbreChoice timbre, CellOk ok,
                    std::uint32_t seed);

    std::int64_t Id() const { return m_id; }
    // A test whose program had been trained on (no allowed program was untrained).
    bool OnATrainedTimbre() const { return m_test && !m_test->untrainedTimbre; }

    // The next trial to run; none when a test block has run all its trials. Planned afresh after
    // each kept trial, so the draw follows the answers; asking again without keeping one gives the
    // same trial (a question that did not sound is run again).
    std::optional<TrialPlan> Current();
    // The question of Current() sounded from `onset`, and `note` was its first key `answerMs`
    // after the onset (none for neither: the trial ended without a key). Returns the trial as
    // kept; the progress has taken it.
    TrainerTrial Commit(const Moment& onset, std::optional<std::uint8_t> note, std::optional<std::int64_t> answerMs);
    // The question did not sound (no sound server, a silent cell): nothing is kept, and the same
    // trial comes again.
    void NotSounded() { ++m_notSounded; }
    // The session stops (Esc, F3, a window closed, a test's last trial): true when its end
    // raised the level.
    bool End() { return m_progress.EndSession(); }

    int NotSoundedCount() const { return m_notSounded; }

private:
    TrainerProgress& m_progress;
    std::int64_t m_id;
    TimbreChoice m_timbre;
    CellOk m_ok;
    TrialPlanner m_planner;
    std::optional<TestPlan> m_test;
    std::optional<TrialPlan> m_current;
    int m_kept = 0;
    int m_notSounded = 0;
};
