// sample_trainer_history FOLDER DAYS: adds to FOLDER/history.sqlite a learner's trials of the
// trainer over the last DAYS days, planned and kept by the trainer's own practice sessions: one
// session of 60 trials each evening, a test block every seventh day. The learner names a pitch
// class it has practised for a while right within the window 19 times in 20, a new one less often,
// and half the test's untrained instrument. The history tools/readme_screenshot.py shows in its
// picture of the progress window's trainer page.
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "HistoryStore.h"
#include "PracticeSession.h"
#include "SurveyedCells.h"
#include "TrainerProgress.h"

namespace {

constexpr std::int64_t DAY_MS = 86'400'000;
constexpr int TRIALS_PER_SESSION = 60;
constexpr int TEST_EVERY_DAYS = 7;

// Sessions a pitch class has been in play for.
struct Learner {
    std::mt19937 random{11};
    std::array<int, PITCH_CLASS_COUNT> sessionsInPlay{};

    double Skill(const TrialPlan& plan) const
    {
        if (plan.mode == TrialMode::Test)
            return 0.5;
        return std::min(0.95, 0.6 + 0.12 * sessionsInPlay[static_cast<std::size_t>(plan.pitchClass)]);
    }
    // The key and the time to it: right with the learner's skill, else a semitone off.
    std::pair<std::uint8_t, std::int64_t> Answer(const TrialPlan& plan)
    {
        const bool right = std::bernoulli_distribution(Skill(plan))(random);
        const int off = std::bernoulli_distribution(0.5)(random) ? 1 : 11;
        const int pitchClass = right ? plan.pitchClass : (plan.pitchClass + off) % PITCH_CLASS_COUNT;
        const auto ms = std::uniform_int_distribution<std::int64_t>(700, 2400)(random);
        return {static_cast<std::uint8_t>(NoteOf(pitchClass, 4)), ms};
    }
};

void RunSession(TrainerProgress& progress, Learner& learner, PracticeSession::Kind kind, const Moment& start,
                std::vector<Answer>& kept)
{
    PracticeSession session(progress, kind, start, TimbreChoice::Piano, &SurveyedOk,
                            static_cast<std::uint32_t>(start.utcMs / 1000));
    Moment at = start;
    for (int i = 0; i < TRIALS_PER_SESSION; ++i) {
        const std::optional<TrialPlan> plan = session.Current();
        if (!plan)
            break;
        at.utcMs += 5000;
        const auto [note, ms] = learner.Answer(*plan);
        kept.push_back(AnswerOfTrial(session.Commit(at, note, ms)));
    }
    session.End();
    if (kind == PracticeSession::Kind::Training) {
        for (const int pitchClass : progress.InPlay())
            ++learner.sessionsInPlay[static_cast<std::size_t>(pitchClass)];
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sample_trainer_history FOLDER DAYS\n");
        return 2;
    }
    const int days = std::atoi(argv[2]);
    const QDateTime today = QDateTime(QDate::currentDate(), QTime(19, 0));
    TrainerProgress progress;
    Learner learner;
    std::vector<Answer> kept;
    for (int day = days - 1; day >= 0; --day) {
        const QDateTime evening = today.addDays(-day);
        const Moment start{evening.toMSecsSinceEpoch(), evening.offsetFromUtc() / 60, 0};
        if (day % TEST_EVERY_DAYS == 0) {
            RunSession(progress, learner, PracticeSession::Kind::Test, start, kept);
            RunSession(progress, learner, PracticeSession::Kind::Training,
                       {start.utcMs + DAY_MS / 24, start.utcOffsetMinutes, 0}, kept);
        } else {
            RunSession(progress, learner, PracticeSession::Kind::Training, start, kept);
        }
    }
    HistoryStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.Import(kept))
        return 1;
    std::printf("%s: %zu trials, level %d, mastered %d of 12\n", qPrintable(store.FilePath()), kept.size(),
                progress.Level(), progress.Mastered());
    return 0;
}
