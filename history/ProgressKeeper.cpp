#include "ProgressKeeper.h"

#include "AnswersCsv.h"
#include "HistoryStore.h"

#include <QTimer>
#include <utility>

namespace {

// How soon a history that could not be read (locked) is read again, on the history's thread.
constexpr int RETRY_READ_MS = 1000;

}  // namespace

ProgressKeeper::ProgressKeeper(AnswerRecorder& recorder, QString historyFolder, QString settingFile, QObject* parent)
    : QObject(parent),
      m_recorder(recorder),
      m_historyFolder(std::move(historyFolder)),
      m_setting(std::move(settingFile))
{
    m_listener = m_recorder.Subscribe([this](const Answer& answer, AnswerEvent event) { OnAnswer(answer, event); });
}

ProgressKeeper::~ProgressKeeper()
{
    m_recorder.Unsubscribe(m_listener);
}

HistoryStore* ProgressKeeper::Store()
{
    if (!m_store) {
        m_store = std::make_unique<HistoryStore>(m_historyFolder);
        connect(m_store.get(), &HistoryStore::SummaryRead, this, &ProgressKeeper::OnSummaryRead);
    }
    return m_store.get();
}

void ProgressKeeper::Finish()
{
    if (m_store)
        m_store->Finish();
}

bool ProgressKeeper::Keep() const
{
    return m_setting.Keep();
}

void ProgressKeeper::SetKeep(bool keep)
{
    if (keep == Keep())
        return;
    m_setting.SetKeep(keep);
    if (!keep)
        return;
    // The answers of this run so far join the history, as the player asked to keep their progress;
    // those stored before keeping was last turned off are there already.
    StoreEndedAnswers();
    m_drillSeeded = false;
    ++m_drillResets;
}

void ProgressKeeper::StoreEndedAnswers()
{
    const auto ended = m_recorder.EndedAnswers();
    for (; m_stored < ended.size(); ++m_stored) {
        Store()->Append(ended[m_stored]);
        ++m_writes;
    }
    for (; m_trainerStored < m_trainerAnswers.size(); ++m_trainerStored) {
        Store()->Append(m_trainerAnswers[m_trainerStored]);
        ++m_writes;
    }
}

void ProgressKeeper::AddTrainerAnswer(const Answer& answer)
{
    m_trainerAnswers.push_back(answer);
    if (Keep())
        StoreEndedAnswers();
    emit TrainerAnswered();
}

void ProgressKeeper::ReadTrainerAnswers(AnswersRead read)
{
    if (!Keep()) {
        read(m_trainerAnswers);
        return;
    }
    Store()->ReadTrainerAnswers([this, read = std::move(read)](const std::vector<Answer>& answers, bool complete) {
        if (complete)
            read(answers);
        else
            QTimer::singleShot(RETRY_READ_MS, this, [this, read] { ReadTrainerAnswers(read); });
    });
}

void ProgressKeeper::OnAnswer(const Answer& answer, AnswerEvent event)
{
    // An open question's answer changes no figure: the grid and the bars would show which note a
    // wrong first Judge missed while the verdict still says only higher or lower.
    if (event != AnswerEvent::Ended)
        return;
    if (Keep())
        StoreEndedAnswers();
    if (m_drillSeeded)
        m_weakNotes.Add(answer);
    emit Answered();
}

void ProgressKeeper::SetDrill(bool drill)
{
    m_drill = drill;
}

std::optional<NoteWeights> ProgressKeeper::NextDrawWeights()
{
    if (!m_drill)
        return std::nullopt;
    if (!m_drillSeeded) {
        // Read once, when the drill first needs it; later answers are added as they are made.
        if (Keep()) {
            SeedDrill();
            return std::nullopt;
        }
        m_weakNotes = WeakNotes();
        m_weakNotes.Add(m_recorder.EndedAnswers());
        m_drillSeeded = true;
    }
    return m_weakNotes.Weights();
}

// A Change or the progress window asks for the weights: neither may wait for a locked file.
void ProgressKeeper::SeedDrill()
{
    if (m_drillSeeding)
        return;
    m_drillSeeding = true;
    // The answers that end from now on are stored after this read: they are added when it comes.
    Store()->ReadRecentAnswers(DRILL_RECENT_ANSWERS,
                               [this, reset = m_drillResets, ended = m_recorder.EndedAnswers().size()](
                                   const std::vector<Answer>& stored, bool complete) {
                                   m_drillSeeding = false;
                                   if (complete)
                                       OnDrillSeed(stored, reset, ended);
                                   else
                                       QTimer::singleShot(RETRY_READ_MS, this, [this] {
                                           if (m_drill && !m_drillSeeded && Keep())
                                               SeedDrill();
                                       });
                               });
}

void ProgressKeeper::OnDrillSeed(const std::vector<Answer>& stored, std::uint64_t reset, std::size_t ended)
{
    if (reset != m_drillResets || !Keep())
        return;
    m_weakNotes = WeakNotes();
    m_weakNotes.Add(stored);
    const auto answers = m_recorder.EndedAnswers();
    for (std::size_t i = ended; i < answers.size(); ++i)
        m_weakNotes.Add(answers[i]);
    m_drillSeeded = true;
    emit DrillWeightsRead();
}

ProgressSummary ProgressKeeper::SessionSummary() const
{
    return Summarize(m_recorder.EndedAnswers());
}

ProgressSummary ProgressKeeper::HistorySummary()
{
    if (!Keep())
        return SessionSummary();
    return Store()->Summary();
}

std::optional<ProgressSummary> ProgressKeeper::LatestHistorySummary()
{
    if (!Keep())
        return SessionSummary();
    AskIfStale();
    return m_history;
}

std::optional<std::vector<Answer>> ProgressKeeper::LatestTrainerAnswers()
{
    if (!Keep())
        return m_trainerAnswers;
    if (!m_trainerHistory || m_trainerHistoryWrites != m_writes)
        AskIfStale();
    return m_trainerHistory;
}

void ProgressKeeper::AskIfStale()
{
    if (!m_reading && (!m_history || m_historyWrites != m_writes))
        AskForSummary();
}

void ProgressKeeper::AskForSummary()
{
    if (!Keep())
        return;
    m_reading = true;
    m_asked = m_writes;
    m_askedDeletions = m_deletions;
    Store()->RequestSummary();
}

void ProgressKeeper::OnSummaryRead(const ProgressSummary& summary, const std::vector<Answer>& trainer, bool complete,
                                   qint64 unkept)
{
    m_reading = false;
    if (m_askedDeletions != m_deletions) {
        // Of a history deleted since: dropped. The next figures asked for read again; a read now
        // would make the file anew, where the window may not even show the history.
        return;
    }
    const bool unkeptChanged = std::exchange(m_unkept, unkept) != unkept;
    if (!complete) {
        QTimer::singleShot(RETRY_READ_MS, this, [this] {
            if (!m_reading)
                AskForSummary();
        });
        // Figures of the whole file stay rather than this run's answers alone.
        if (m_history && m_historyWhole) {
            if (unkeptChanged)
                emit HistoryRead();
            return;
        }
    }
    m_history = summary;
    m_trainerHistory = complete ? trainer : m_trainerAnswers;
    m_trainerHistoryWrites = m_asked;
    m_historyWhole = complete;
    m_historyWrites = m_asked;
    emit HistoryRead();
}

void ProgressKeeper::ExportCsv(const QString& csvFile, Done done)
{
    if (Keep()) {
        Store()->ExportCsv(csvFile, std::move(done));
        return;
    }
    HistoryOutcome outcome;
    const QString history = HistoryFile();
    if (!history.isEmpty() && SameFile(csvFile, history)) {
        outcome.failure = HistoryOutcome::Failure::IsTheHistory;
    } else {
        AnswersCsvWriter writer(csvFile);
        if (writer.Open(outcome.detail)) {
            // This run's: the game's answers, then the trainer's trials.
            const auto ended = m_recorder.EndedAnswers();
            for (const Answer& a : ended)
                writer.Add(a);
            for (const Answer& a : m_trainerAnswers)
                writer.Add(a);
            outcome.rows = static_cast<qint64>(ended.size() + m_trainerAnswers.size());
        }
        if (outcome.detail.isEmpty() && !writer.Commit(outcome.detail))
            outcome.rows = 0;
        if (!outcome.detail.isEmpty())
            outcome.failure = HistoryOutcome::Failure::CannotWrite;
    }
    done(outcome);
}

void ProgressKeeper::DeleteHistory(Done done)
{
    m_drillSeeded = false;
    ++m_drillResets;
    // This run's answers so far go with the rest.
    m_stored = m_recorder.Answers().size();
    m_trainerStored = m_trainerAnswers.size();
    m_history.reset();
    m_historyWhole = false;
    ++m_writes;
    m_trainerHistory.emplace();
    m_trainerHistoryWrites = m_writes;
    ++m_deletions;
    Store()->DeleteHistory(std::move(done));
}

QString ProgressKeeper::HistoryFile() const
{
    return HistoryStore::FileIn(m_historyFolder);
}
