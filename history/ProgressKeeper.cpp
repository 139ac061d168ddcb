#include "ProgressKeeper.h"

#include "AnswersCsv.h"
#include "HistoryStore.h"

ProgressKeeper::ProgressKeeper(AnswerRecorder& recorder, QString historyFolder, QString settingFile, QObject* parent)
    : QObject(parent),
      m_recorder(recorder),
      m_historyFolder(std::move(historyFolder)),
      m_setting(std::move(settingFile))
{
    m_listener = m_recorder.Subscribe([this](const Answer& answer, bool first) { OnAnswer(answer, first); });
}

ProgressKeeper::~ProgressKeeper()
{
    m_recorder.Unsubscribe(m_listener);
}

HistoryStore* ProgressKeeper::Store()
{
    if (!m_store)
        m_store = std::make_unique<HistoryStore>(m_historyFolder);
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
    const auto& answers = m_recorder.Answers();
    for (; m_stored < answers.size(); ++m_stored)
        Store()->Append(answers[m_stored]);
    m_drillSeeded = false;
}

void ProgressKeeper::OnAnswer(const Answer& answer, bool first)
{
    if (Keep()) {
        if (first) {
            Store()->Append(answer);
            m_stored = m_recorder.Answers().size();
        } else if (m_stored == m_recorder.Answers().size()) {
            Store()->UpdateLastJudgeCount(answer.judgeCount);
        }
    }
    if (first && m_drillSeeded)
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
            m_weakNotes.Add(m_recorder.Answers());
        m_drillSeeded = true;
    }
    return m_weakNotes.Weights();
}

ProgressSummary ProgressKeeper::SessionSummary() const
{
    return Summarize(m_recorder.Answers());
}

ProgressSummary ProgressKeeper::HistorySummary()
{
    if (!Keep())
        return SessionSummary();
    return Store()->Summary();
}

bool ProgressKeeper::ExportCsv(const QString& csvFile, QString& error)
{
    if (!Keep())
        return WriteAnswersCsv(csvFile, m_recorder.Answers(), error);
    return Store()->ExportCsv(csvFile, error);
}

bool ProgressKeeper::DeleteHistory(QString& error)
{
    m_drillSeeded = false;
    // This run's answers so far go with the rest.
    m_stored = m_recorder.Answers().size();
    return Store()->DeleteHistory(error);
}

QString ProgressKeeper::HistoryFile() const
{
    return HistoryStore::FileIn(m_historyFolder);
}
