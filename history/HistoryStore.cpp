#include "HistoryStore.h"

#include <QDir>

#include "HistoryPlaces.h"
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
    Finish();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

QString HistoryStore::DefaultFolder()
{
    // Not Qt's AppDataLocation: that path includes the organisation's name, under which the game
    // stores nothing; and Qt takes a relative XDG_DATA_HOME, and "/" for a HOME unset.
    return HistoryPlaces::DataFolder();
}

QString HistoryStore::FileIn(const QString& folder)
{
    const QString in = folder.isEmpty() ? DefaultFolder() : folder;
    return in.isEmpty() ? QString() : QDir(in).filePath(QStringLiteral("history.sqlite"));
}

QString HistoryStore::FilePath() const
{
    return FileIn(m_folder);
}

void HistoryStore::Finish()
{
    if (m_finished || !m_worker)
        return;
    m_finished = true;
    // The queued writes end, and the connection closes on the thread that opened it.
    OnWorker([](HistoryWorker& w) {
        w.Finish();
        return true;
    });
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
            const bool complete = w->ReadComplete();
            std::vector<Answer> trainer = complete ? w->TrainerAnswers() : std::vector<Answer>();
            QMetaObject::invokeMethod(
                this,
                [this, summary = std::move(summary), trainer = std::move(trainer), complete,
                 unkept = static_cast<qint64>(w->Unkept())] { emit SummaryRead(summary, trainer, complete, unkept); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

std::vector<Answer> HistoryStore::AllAnswers()
{
    return OnWorker([](HistoryWorker& w) { return w.AllAnswers(); });
}

template <typename F>
void HistoryStore::ReadAnswers(F read, AnswersRead done)
{
    EnsureStarted();
    // As RequestSummary: the reply is posted to this object, dropped if the store goes first.
    QMetaObject::invokeMethod(
        m_worker,
        [this, w = m_worker, read = std::move(read), done = std::move(done)] {
            std::vector<Answer> answers = read(*w);
            QMetaObject::invokeMethod(
                this, [answers = std::move(answers), complete = w->ReadComplete(), done] { done(answers, complete); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void HistoryStore::ReadRecentAnswers(int perNote, AnswersRead done)
{
    ReadAnswers([perNote](HistoryWorker& w) { return w.RecentAnswers(perNote); }, std::move(done));
}

void HistoryStore::ReadTrainerAnswers(AnswersRead done)
{
    ReadAnswers([](HistoryWorker& w) { return w.TrainerAnswers(); }, std::move(done));
}

void HistoryStore::Job(std::function<HistoryOutcome(HistoryWorker&)> job, Done done)
{
    EnsureStarted();
    QMetaObject::invokeMethod(
        m_worker,
        [this, w = m_worker, job = std::move(job), done = std::move(done)] {
            HistoryOutcome outcome = job(*w);
            QMetaObject::invokeMethod(
                this, [outcome = std::move(outcome), done] { done(outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void HistoryStore::ExportCsv(const QString& csvFile, Done done)
{
    Job([csvFile](HistoryWorker& w) { return w.ExportCsv(csvFile); }, std::move(done));
}

void HistoryStore::DeleteHistory(Done done)
{
    Job([](HistoryWorker& w) { return w.DeleteHistory(); }, std::move(done));
}

void HistoryStore::Flush()
{
    OnWorker([](HistoryWorker&) { return true; });
}

bool HistoryStore::InMemory()
{
    return OnWorker([](HistoryWorker& w) { return w.InMemory(); });
}
