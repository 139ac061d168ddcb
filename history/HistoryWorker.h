#pragma once

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <sys/types.h>
#include <vector>

#include "Answer.h"
#include "HistoryOutcome.h"
#include "ProgressStats.h"

class QSqlError;
class QSqlQuery;

// The history's own thread's side: owns the SQLite connection and does every read and write.
// Only HistoryStore makes one and calls it, always on the store's thread.
class HistoryWorker : public QObject {
    Q_OBJECT

public:
    explicit HistoryWorker(QString folder);
    ~HistoryWorker() override;

    void Append(const Answer& answer);
    bool Import(const std::vector<Answer>& answers);
    ProgressSummary Summary();
    // False when the last Summary, RecentAnswers or TrainerAnswers could not read the file (locked,
    // say) and gave only the answers waiting in memory.
    bool ReadComplete() const { return !m_readFailed; }
    // Answers of this run that are in no file: those waiting, and those of a history in memory.
    std::size_t Unkept();
    std::vector<Answer> RecentAnswers(int perNote);
    std::vector<Answer> AllAnswers();
    // The trainer's trials and test trials (every answer not of the game), oldest first.
    std::vector<Answer> TrainerAnswers();
    // Every stored answer and those waiting, oldest first, into `csvFile` (AnswersCsvWriter).
    HistoryOutcome ExportCsv(const QString& csvFile);
    HistoryOutcome DeleteHistory();
    bool InMemory();
    void Close();
    // At the game's end: a last try at the answers that wait (a file locked or replaced is opened
    // again for it), a line for every answer of the run that is in no file, and the connection
    // closed.
    void Finish();

    static constexpr int SCHEMA_VERSION = 2;

private:
    enum class Fault { None, Damaged, ReadOnly, Full, Locked, Moved, Other };
    // The file the connection has open, to notice another program deleting or replacing it.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    // Opens the file on first use; false only when not even memory could be opened.
    bool EnsureOpen();
    // EnsureOpen for a read that reports whether it had the file: a file busy at its opening fails
    // the read (ReadComplete); one that cannot be used at all leaves the answers in memory, which
    // are then all there is.
    bool OpenForRead();
    enum class Opening { Opened, Failed, Busy };
    Opening OpenFile();
    bool OpenMemory();
    bool OpenConnection(const QString& database, bool readOnly);
    // Brings the schema from the version the file has under the write lock (`from` if it cannot be
    // read; 0: no tables) to SCHEMA_VERSION, one numbered step at a time, in one transaction.
    bool Migrate(int from);
    QString File() const;
    // The file's identity on disk now; nullopt when it is not there.
    std::optional<Identity> IdentityNow() const;
    // True when the file open is no longer the one at its path (deleted or replaced by another
    // program): the connection is closed so that the next use opens the file there now.
    bool Replaced();
    // Gives the damaged file a dated name beside it and starts a new one.
    bool MoveAside(const QString& cause);
    // A check of the whole file, once after it is opened and before anything is written to it; a
    // damaged one is moved aside.
    void CheckWhole();
    bool Insert(const Answer& answer);
    // The INSERT of one answer, inside a transaction the caller holds.
    bool InsertRow(QSqlQuery& q, const Answer& answer);
    // Writes the answers waiting in memory, oldest first, while the file takes them.
    void WritePending();
    // Reports a failed statement once per cause; true when the file is damaged (it is moved aside
    // at the next call).
    bool Report(const QSqlError& error, const QString& doing);
    void Line(Fault cause, const QString& text);
    static Fault Classify(const QSqlError& error);
    std::vector<Answer> StoredAnswers(const QString& where);
    ProgressSummary SqlSummary();
    // `joiner` and the condition that keeps the game's answers only, for the file's version.
    QString GameOnly(const QString& joiner) const;

    QString m_folder;
    QString m_connection;
    bool m_tried = false;
    bool m_open = false;
    bool m_inMemory = false;
    bool m_readOnly = false;         // the file is open for reading only
    int m_version = SCHEMA_VERSION;  // the schema of the file open (older only when read-only)
    bool m_checked = false;          // the whole file was checked since it was opened
    // Answers the file did not take (read-only, full, locked), written once it does.
    std::vector<Answer> m_pending;
    // This run's answers the file took: written again into a new file when it turns out damaged.
    std::vector<Answer> m_written;
    QSet<int> m_reported;
    QString m_damage;           // why the file is to be moved aside, when it is
    bool m_readFailed = false;  // a read of the file failed since the last read began
    std::optional<Identity> m_identity;
    bool m_reopen = false;  // SQLite said the file was moved or deleted under the connection
    int m_movedAside = 0;   // damaged files moved aside this run
    QString m_lastAside;    // where the last one went
};
