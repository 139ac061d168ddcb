#include "HistoryStore.h"

#include <QDir>
#include <QStandardPaths>

#include "AnswersCsv.h"
#include "HistoryWorker.h"

template <typename F>
auto HistoryStore::OnWorker(F f)
{
    EnsureStarted();
    decltype(f(*m_worker)) result{};
    const auto call = [&] { result = f(*m_worker); };
    QMetaObject::invokeMethod(m_worker, call, Qt::BlockingQueuedConnection);
    return result;
}

HistoryStore::HistoryStore(QString folder, QObject* parent)
    : QObject(parent),
      m_folder(folder.isEmpty() ? DefaultFolder() : std::move(folder))
{
    m_thread.setObjectName(QStringLiteral("history"));
}

HistoryStore::~HistoryStore()
{
    if (!m_worker)
        return;
    // The queued writes end, and the connection closes on the thread that opened it, before the
    // thread stops.
    OnWorker([](HistoryWorker& w) {
        w.Finish();
        return true;
    });
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

QString HistoryStore::DefaultFolder()
{
    // Not AppDataLocation: that path includes the organisation's name, under which the game stores
    // nothing.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("velmora"));
}

QString HistoryStore::FileIn(const QString& folder)
{
    return QDir(folder.isEmpty() ? DefaultFolder() : folder).filePath(QStringLiteral("history.sqlite"));
}

QString HistoryStore::FilePath() const
{
    return FileIn(m_folder);
}

void HistoryStore::EnsureStarted()
{
    if (m_worker)
        return;
    m_worker = new HistoryWorker(m_folder);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

void HistoryStore::Append(const Answer& answer)
{
    EnsureStarted();
    const auto append = [w = m_worker, answer] { w->Append(answer); };
    QMetaObject::invokeMethod(m_worker, append, Qt::QueuedConnection);
}

void HistoryStore::UpdateLastJudgeCount(std::int32_t judgeCount)
{
    EnsureStarted();
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, judgeCount] { w->UpdateLastJudgeCount(judgeCount); }, Qt::QueuedConnection);
}

bool HistoryStore::Import(const std::vector<Answer>& answers)
{
    return OnWorker([&answers](HistoryWorker& w) { return w.Import(answers); });
}

ProgressSummary HistoryStore::Summary()
{
    return OnWorker([](HistoryWorker& w) { return w.Summary(); });
}

void HistoryStore::RequestSummary()
{
    EnsureStarted();
    // The reply is posted to this object, so it is dropped if the store goes first; the store's
    // end waits for this read, queued before it.
    QMetaObject::invokeMethod(
        m_worker,
        [this, w = m_worker] {
            ProgressSummary summary = w->Summary();
            QMetaObject::invokeMethod(
                this,
                [this, summary = std::move(summary), complete = w->SummaryComplete()] {
                    emit SummaryRead(summary, complete);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

std::vector<Answer> HistoryStore::RecentAnswers(int perNote)
{
    return OnWorker([perNote](HistoryWorker& w) { return w.RecentAnswers(perNote); });
}

std::vector<Answer> HistoryStore::AllAnswers()
{
    return OnWorker([](HistoryWorker& w) { return w.AllAnswers(); });
}

bool HistoryStore::ExportCsv(const QString& csvFile, QString& error)
{
    return WriteAnswersCsv(csvFile, AllAnswers(), error);
}

bool HistoryStore::DeleteHistory(QString& error)
{
    return OnWorker([&error](HistoryWorker& w) { return w.DeleteHistory(error); });
}

void HistoryStore::Flush()
{
    OnWorker([](HistoryWorker&) { return true; });
}

bool HistoryStore::InMemory()
{
    return OnWorker([](HistoryWorker& w) { return w.InMemory(); });
}
