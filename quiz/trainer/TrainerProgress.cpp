#include "TrainerProgress.h"

#include <algorithm>
#include <cmath>

#include "ProgressStats.h"

std::optional<double> TestResult::Accuracy() const
{
    if (trials == 0)
        return std::nullopt;
    return static_cast<double>(right) / trials;
}

double TestResult::ChanceInPlay() const
{
    return pitchClassesInPlay > 0 ? 1.0 / pitchClassesInPlay : CHANCE;
}

double TestResult::ProbabilityByChance(double chance) const
{
    // Sum of C(n, k) p^k (1-p)^(n-k) for k >= right, in logarithms so 36 trials do not overflow.
    double tail = 0.0;
    for (int k = right; k <= trials; ++k) {
        const double logTerm = std::lgamma(trials + 1.0) - std::lgamma(k + 1.0) - std::lgamma(trials - k + 1.0) +
                               k * std::log(chance) + (trials - k) * std::log1p(-chance);
        tail += std::exp(logTerm);
    }
    return std::min(tail, 1.0);
}

TrainerProgress::TrainerProgress(PitchClassOrder order, int firstInPlay)
    : m_order(order),
      m_firstInPlay(std::clamp(firstInPlay, FIRST_LEVEL_PITCH_CLASSES, PITCH_CLASS_COUNT)),
      m_inPlay(m_firstInPlay)
{
}

TrainerProgress TrainerProgress::StartingWith(std::span<const int> firstPitchClasses)
{
    const PitchClassOrder order = OrderStartingWith(firstPitchClasses);
    // As many as OrderStartingWith took: the valid, distinct picks, or the default order's two.
    std::array<bool, PITCH_CLASS_COUNT> seen{};
    int count = 0;
    for (const int pc : firstPitchClasses) {
        if (pc >= 0 && pc < PITCH_CLASS_COUNT && !seen[static_cast<std::size_t>(pc)]) {
            seen[static_cast<std::size_t>(pc)] = true;
            ++count;
        }
    }
    return TrainerProgress(order, count >= FIRST_LEVEL_PITCH_CLASSES ? count : FIRST_LEVEL_PITCH_CLASSES);
}

void TrainerProgress::Add(std::span<const TrainerTrial> trials)
{
    for (const TrainerTrial& t : trials)
        Add(t);
}

void TrainerProgress::Add(const TrainerTrial& trial)
{
    if (trial.mode == TrialMode::Game)
        return;
    ++m_trials;
    TimbreTally& timbre = m_timbres[{trial.mode, trial.program}];
    timbre.program = trial.program;
    timbre.mode = trial.mode;
    ++timbre.trials;
    if (trial.RightInWindow())
        ++timbre.right;
    if (trial.mode == TrialMode::Test)
        AddTest(trial);
    else
        AddTraining(trial);
}

void TrainerProgress::AddTest(const TrainerTrial& trial)
{
    // A test block is a practice session of its own: its trials follow one another.
    if (m_tests.empty() || m_tests.back().sessionId != trial.sessionId) {
        TestResult result;
        result.sessionId = trial.sessionId;
        result.day = trial.LocalDay();
        result.program = trial.program;
        result.pitchClassesInPlay = trial.level + 1;
        m_tests.push_back(result);
    }
    ++m_tests.back().trials;
    if (trial.RightInWindow())
        ++m_tests.back().right;
    m_lastTestUtcMs = std::max(m_lastTestUtcMs.value_or(trial.utcMs), trial.utcMs);
}

void TrainerProgress::AddTraining(const TrainerTrial& trial)
{
    if (m_open && m_open->sessionId != trial.sessionId)
        EndSession();
    auto& recent = m_recent[static_cast<std::size_t>(trial.PitchClass())];
    Recent entry;
    entry.rightInWindow = trial.RightInWindow();
    entry.late = trial.Answered() && !trial.WithinWindow();
    entry.answered = trial.Answered();
    entry.answerMs = trial.answerMs;
    entry.sessionId = trial.sessionId;
    recent.push_back(entry);
    if (recent.size() > MASTERY_RECENT)
        recent.pop_front();
    m_open = Meeting{trial.sessionId, trial.utcMs, trial.LocalDay()};
    m_masteredByDay[trial.LocalDay()] = Mastered();
}

bool TrainerProgress::EndSession()
{
    if (!m_open)
        return false;
    const Meeting end = *m_open;
    m_open.reset();
    if (m_complete || !CriterionHolds(end.sessionId))
        return false;
    const bool separate = SeparateFromAnEarlierMeeting(end);
    m_met.push_back(end);
    if (!separate || static_cast<int>(m_met.size()) < MASTERY_SESSIONS)
        return false;
    Advance();
    m_masteredByDay[end.day] = Mastered();
    return true;
}

bool TrainerProgress::CriterionHolds(std::int64_t sessionId) const
{
    for (const int pc : InPlay()) {
        const auto& recent = m_recent[static_cast<std::size_t>(pc)];
        if (recent.size() < MASTERY_RECENT)
            return false;
        int right = 0;
        int fresh = 0;
        for (const Recent& r : recent) {
            right += r.rightInWindow ? 1 : 0;
            fresh += r.sessionId == sessionId ? 1 : 0;
        }
        if (right < MASTERY_RIGHT || fresh < MASTERY_FRESH)
            return false;
    }
    return true;
}

bool TrainerProgress::Separate(const Meeting& earlier, const Meeting& later)
{
    return earlier.sessionId != later.sessionId &&
           (earlier.day != later.day || std::llabs(later.utcMs - earlier.utcMs) >= MASTERY_SESSION_GAP_MS);
}

bool TrainerProgress::SeparateFromAnEarlierMeeting(const Meeting& meeting) const
{
    return std::any_of(m_met.begin(), m_met.end(),
                       [&meeting](const Meeting& earlier) { return Separate(earlier, meeting); });
}

int TrainerProgress::SessionsMet() const
{
    int count = 0;
    const Meeting* counted = nullptr;
    for (const Meeting& m : m_met) {
        if (!counted || Separate(*counted, m)) {
            ++count;
            counted = &m;
        }
    }
    return count;
}

void TrainerProgress::Advance()
{
    m_met.clear();
    if (m_inPlay == PITCH_CLASS_COUNT)
        m_complete = true;
    else
        ++m_inPlay;
}

bool TrainerProgress::IsInPlay(int pitchClass) const
{
    const auto inPlay = InPlay();
    return std::find(inPlay.begin(), inPlay.end(), pitchClass) != inPlay.end();
}

std::uint16_t TrainerProgress::InPlayMask() const
{
    std::uint16_t mask = 0;
    for (const int pc : InPlay())
        mask = static_cast<std::uint16_t>(mask | (1u << pc));
    return mask;
}

std::optional<int> TrainerProgress::NextPitchClass() const
{
    if (m_inPlay >= PITCH_CLASS_COUNT)
        return std::nullopt;
    return m_order[static_cast<std::size_t>(m_inPlay)];
}

int TrainerProgress::Mastered() const
{
    if (m_complete)
        return PITCH_CLASS_COUNT;
    return m_inPlay == m_firstInPlay ? 0 : m_inPlay - 1;
}

PitchClassWeights TrainerProgress::Weights() const
{
    PitchClassWeights weights{};
    for (const int pc : InPlay())
        weights[static_cast<std::size_t>(pc)] = Figures(pc).weight;
    return weights;
}

PitchClassFigures TrainerProgress::Figures(int pitchClass) const
{
    PitchClassFigures f;
    if (pitchClass < 0 || pitchClass >= PITCH_CLASS_COUNT)
        return f;
    f.inPlay = IsInPlay(pitchClass);
    const auto& recent = m_recent[static_cast<std::size_t>(pitchClass)];
    std::vector<std::int64_t> times;
    for (const Recent& r : recent) {
        f.rightInWindow += r.rightInWindow ? 1 : 0;
        f.late += r.late ? 1 : 0;
        f.unanswered += r.answered ? 0 : 1;
        if (r.answerMs)
            times.push_back(*r.answerMs);
    }
    f.recent = static_cast<int>(recent.size());
    if (f.recent > 0)
        f.accuracy = static_cast<double>(f.rightInWindow) / f.recent;
    f.medianAnswerMs = Median(std::move(times));
    if (f.inPlay)
        f.weight = DRAW_WEIGHT_BASE +
                   DRAW_WEIGHT_NEED * static_cast<double>(MASTERY_RECENT - f.rightInWindow) / MASTERY_RECENT;
    return f;
}

std::vector<DayMastered> TrainerProgress::MasteredByDay() const
{
    std::vector<DayMastered> days;
    days.reserve(m_masteredByDay.size());
    for (const auto& [day, mastered] : m_masteredByDay)
        days.push_back({day, mastered});
    return days;
}

std::vector<TestResult> TrainerProgress::Tests() const
{
    return m_tests;
}

std::vector<TimbreTally> TrainerProgress::ByTimbre() const
{
    std::vector<TimbreTally> tallies;
    tallies.reserve(m_timbres.size());
    for (const auto& entry : m_timbres)
        tallies.push_back(entry.second);
    return tallies;
}

std::vector<std::int32_t> TrainerProgress::TrainedPrograms() const
{
    std::vector<std::int32_t> programs;
    for (const auto& [key, tally] : m_timbres) {
        if (key.first == TrialMode::Trainer)
            programs.push_back(key.second);
    }
    return programs;
}

std::vector<int> FirstPitchClassesOf(std::span<const TrainerTrial> kept)
{
    std::vector<int> first;
    const auto trainer =
        std::find_if(kept.begin(), kept.end(), [](const TrainerTrial& t) { return t.mode != TrialMode::Game; });
    if (trainer == kept.end())
        return first;
    for (int pc = 0; pc < PITCH_CLASS_COUNT; ++pc) {
        if (trainer->inPlay & (1u << pc))
            first.push_back(pc);
    }
    return first;
}

TrainerProgress ReplayProgress(std::span<const Answer> kept, std::span<const int> picked)
{
    return ReplayProgress(kept, std::nullopt, picked);
}

TrainerProgress ReplayProgress(std::span<const Answer> kept, std::optional<std::int64_t> open,
                               std::span<const int> picked)
{
    std::vector<TrainerTrial> trials;
    for (const Answer& a : kept) {
        const std::optional<TrainerTrial> trial = TrialOfAnswer(a);
        if (trial && !(trial->mode == TrialMode::Test && trial->sessionId == open))
            trials.push_back(*trial);
    }
    TrainerProgress progress =
        TrainerProgress::StartingWith(trials.empty() ? picked : std::span<const int>(FirstPitchClassesOf(trials)));
    progress.Add(trials);
    if (!open || progress.OpenSession() != open)
        progress.EndSession();
    return progress;
}
