#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <vector>

#include "Answer.h"
#include "HistoryOutcome.h"
#include "ProgressStats.h"

class HistoryWorker;

// The stored history: every answer in an SQLite file, written on a thread of its own with its own
// connection, so a Judge never waits for the disk. Nothing is opened, read or created until the
// first call that needs the file. A file that cannot be used (damaged, not a database, of a newer
// schema, read-only, on a full disk, locked, a folder that cannot be made) gives one stderr line
// naming the cause and the file, and no answer of the run is lost: the answers wait in memory and
// are written once the file takes them, or the history lives in memory for this run where the
// file cannot be used at all. A damaged file is moved aside under a dated name, never overwritten.
// docs/progress.md has the table.
//
// All calls are made on one thread (the UI thread). Reads wait for the writes queued before them.
class HistoryStore : public QObject {
    Q_OBJECT

public:
    // `folder` empty: HistoryPlaces::DataFolder(). The file is history.sqlite in it. Where there is no
    // folder at all (no usable HOME) the history lives in memory for the run.
    explicit HistoryStore(QString folder = {}, QObject* parent = nullptr);
    ~HistoryStore() override;  // waits for the queued writes

    static QString DefaultFolder();
    // The file in `folder` (empty: the default folder); empty where there is no folder.
    static QString FileIn(const QString& folder);
    QString FilePath() const;

    // Queue an answer, as it stands once final. Returns at once.
    void Append(const Answer& answer);

    // Stores many answers in one transaction (tools and benchmarks; the game stores each answer on
    // its own). Waits; false when the file did not take them (the line says why).
    bool Import(const std::vector<Answer>& answers);

    // The aggregate of every stored answer (SQL does the counting).
    ProgressSummary Summary();
    // The same without waiting: SummaryRead brings it, after the writes queued before this call,
    // with the trainer's trials (TrainerAnswers); `complete` false when the file could not be read
    // (locked, say): the summary then holds only the answers waiting in memory and the trials are
    // none; `unkept` how many of this run's answers are in no file yet.
    void RequestSummary();
    // Every stored answer, oldest first.
    std::vector<Answer> AllAnswers();
    // The reads of answers that do not wait: `done` gets them on this object's thread after the
    // writes queued before the call (dropped if the store goes first), `complete` false when the
    // file could not be read (locked, say) and they are only those waiting in memory.
    using AnswersRead = std::function<void(const std::vector<Answer>& answers, bool complete)>;
    // The last `perNote` answers of each asked note, oldest first (for the weak-notes drill).
    void ReadRecentAnswers(int perNote, AnswersRead done);
    // The trainer's trials and test trials, oldest first (TrialOfAnswer makes them trials again).
    void ReadTrainerAnswers(AnswersRead done);
    // The long jobs, on the history's thread after the writes queued before them; `done` comes on
    // this object's thread (dropped if the store goes first).
    using Done = std::function<void(const HistoryOutcome&)>;
    // Writes every stored answer and those waiting to `csvFile` (AnswersCsvWriter): whole, or not
    // at all and the outcome says why.
    void ExportCsv(const QString& csvFile, Done done);
    // Deletes every stored answer and the file itself.
    void DeleteHistory(Done done);
    // Waits until everything queued so far is written.
    void Flush();
    // The end: the last try at the answers that wait, a line for those not kept, the file closed.
    // The destructor calls it; an end that runs no destructor (exit()) calls it first.
    void Finish();

    // True once the file could not be used and the history lives in memory for this run.
    bool InMemory();

signals:
    void SummaryRead(const ProgressSummary& summary, const std::vector<Answer>& trainer, bool complete, qint64 unkept);

private:
    void EnsureStarted();
    // Runs `f` on the worker's thread after everything queued before it, and waits for its result.
    template <typename F>
    auto OnWorker(F f);
    // Runs `read` on the worker's thread after everything queued before it; `done` gets its answers here.
    template <typename F>
    void ReadAnswers(F read, AnswersRead done);
    // Runs `job` on the worker's thread after everything queued before it; `done` gets its outcome here.
    void Job(std::function<HistoryOutcome(HistoryWorker&)> job, Done done);

    QString m_folder;
    QThread m_thread;
    HistoryWorker* m_worker = nullptr;
    bool m_finished = false;
};
