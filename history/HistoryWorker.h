#pragma once

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

#include "Answer.h"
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
    void UpdateLastJudgeCount(std::int32_t judgeCount);
    bool Import(const std::vector<Answer>& answers);
    ProgressSummary Summary();
    // False when the last Summary could not read the file (locked, say) and gave only the answers
    // waiting in memory.
    bool SummaryComplete() const { return !m_readFailed; }
    std::vector<Answer> RecentAnswers(int perNote);
    std::vector<Answer> AllAnswers();
    bool DeleteHistory(QString& error);
    bool InMemory();
    void Close();
    // At the game's end: a last try at the answers that wait, a line for those that still do not
    // fit, and the connection closed.
    void Finish();

    static constexpr int SCHEMA_VERSION = 1;

private:
    enum class Fault { None, Damaged, ReadOnly, Full, Locked, Other };

    // Opens the file on first use; false only when not even memory could be opened.
    bool EnsureOpen();
    enum class Opening { Opened, Failed, Busy };
    Opening OpenFile();
    bool OpenMemory();
    bool OpenConnection(const QString& database, bool readOnly);
    bool CreateSchema();
    // Gives the damaged file a dated name beside it and starts a new one.
    bool MoveAside(const QString& cause);
    // A check of the whole file, once after it is opened and before anything is written to it; a
    // damaged one is moved aside.
    void CheckWhole();
    bool Insert(const Answer& answer, std::optional<qint64>& id);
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

    QString m_folder;
    QString m_connection;
    bool m_tried = false;
    bool m_open = false;
    bool m_inMemory = false;
    bool m_readOnly = false;  // the file is open for reading only
    bool m_checked = false;   // the whole file was checked since it was opened
    // Answers the file did not take (read-only, full, locked), written once it does.
    std::vector<Answer> m_pending;
    // This run's answers the file took: written again into a new file when it turns out damaged.
    std::vector<Answer> m_written;
    struct LastAnswer {
        std::optional<qint64> id;  // its row, when stored
        bool pending = false;      // else the last of m_pending
    };
    std::optional<LastAnswer> m_last;
    QSet<int> m_reported;
    QString m_damage;           // why the file is to be moved aside, when it is
    bool m_readFailed = false;  // a read of the file failed since Summary began
};
