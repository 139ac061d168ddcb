#include "PracticeSession.h"

PracticeSession::PracticeSession(TrainerProgress& progress, Kind kind, const Moment& start, TimbreChoice timbre,
                                 CellOk ok, std::uint32_t seed)
    : m_progress(progress),
      m_id(start.utcMs),
      m_timbre(timbre),
      m_ok(std::move(ok)),
      m_planner(seed)
{
    if (kind == Kind::Test)
        m_test = m_planner.PlanTest(progress, TimbrePool::ForPitchClasses(m_ok, progress.InPlay()));
}

std::optional<TrialPlan> PracticeSession::Current()
{
    if (m_test) {
        if (m_kept >= static_cast<int>(m_test->trials.size()))
            return std::nullopt;
        return m_test->trials[static_cast<std::size_t>(m_kept)];
    }
    if (!m_current)
        m_current = m_planner.PlanTrial(m_progress, m_timbre, TimbrePool::ForPitchClasses(m_ok, m_progress.InPlay()));
    return m_current;
}

TrainerTrial PracticeSession::Commit(const Moment& onset, std::optional<std::uint8_t> note,
                                     std::optional<std::int64_t> answerMs)
{
    const std::optional<TrialPlan> plan = Current();
    TrainerTrial trial;
    if (!plan)
        return trial;
    trial.mode = plan->mode;
    trial.sessionId = m_id;
    trial.level = plan->level;
    trial.note = plan->note;
    trial.program = plan->program;
    trial.answeredNote = note;
    trial.answerMs = note ? answerMs : std::nullopt;
    trial.windowMs = plan->windowMs;
    trial.utcMs = onset.utcMs;
    trial.utcOffsetMinutes = onset.utcOffsetMinutes;
    m_progress.Add(trial);
    ++m_kept;
    m_current.reset();
    return trial;
}
