#include "ProgressKeeper.h"

#include "AnswersCsv.h"
#include "HistoryStore.h"

#include <QTimer>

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
}

void ProgressKeeper::StoreEndedAnswers()
{
    const auto ended = m_recorder.EndedAnswers();
    for (; m_stored < ended.size(); ++m_stored) {
        Store()->Append(ended[m_stored]);
        ++m_writes;
    }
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
        m_weakNotes = WeakNotes();
        if (Keep())
            m_weakNotes.Add(Store()->RecentAnswers(DRILL_RECENT_ANSWERS));
        else
            m_weakNotes.Add(m_recorder.EndedAnswers());
        m_drillSeeded = true;
    }
    return m_weakNotes.Weights();
}

ProgressSummary ProgressKeeper::SessionSummary() const
{
    return Summarize(m_recorder.EndedAnswers());
}

ProgressSummary ProgressKeeper::HistorySummary()
{
    if (!Keep())
        return SessionSummary();
    m_history = Store()->Summary();
    m_historyWrites = m_writes;
    return *m_history;
}

ProgressSummary ProgressKeeper::LatestHistorySummary()
{
    if (!Keep())
        return SessionSummary();
    if (!m_history)
        return HistorySummary();
    if (!m_reading)
        AskForSummary();
    return *m_history;
}

void ProgressKeeper::AskForSummary()
{
    if (!Keep() || !m_history || m_historyWrites == m_writes)
        return;
    m_reading = true;
    m_asked = m_writes;
    Store()->RequestSummary();
}

void ProgressKeeper::OnSummaryRead(const ProgressSummary& summary, bool complete)
{
    m_reading = false;
    if (!complete) {
        // Not this run's answers alone in place of the whole history: the figures held stay.
        QTimer::singleShot(RETRY_READ_MS, this, [this] {
            if (!m_reading)
                AskForSummary();
        });
        return;
    }
    // Older than the figures held (a waiting read came since) or from before a deletion: dropped.
    if (!m_history || m_asked <= m_historyWrites)
        return;
    m_history = summary;
    m_historyWrites = m_asked;
    emit HistoryRead();
}

bool ProgressKeeper::ExportCsv(const QString& csvFile, QString& error)
{
    if (!Keep())
        return WriteAnswersCsv(csvFile, m_recorder.EndedAnswers(), error);
    return Store()->ExportCsv(csvFile, error);
}

bool ProgressKeeper::DeleteHistory(QString& error)
{
    m_drillSeeded = false;
    // This run's answers so far go with the rest.
    m_stored = m_recorder.Answers().size();
    m_history.reset();
    ++m_writes;
    return Store()->DeleteHistory(error);
}

QString ProgressKeeper::HistoryFile() const
{
    return HistoryStore::FileIn(m_historyFolder);
}
