#include "HistoryWorker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "AnswerColumns.h"
#include "AnswersCsv.h"
#include "HistoryPlaces.h"

namespace {
constexpr const char* FILE_NAME = "history.sqlite";
// Another game writing its answer holds the file for milliseconds; a program that keeps it
// locked longer is reported, and the answer waits in memory.
constexpr int BUSY_TIMEOUT_MS = 2000;
// SQLite's primary result codes, as the driver reports them.
constexpr int SQLITE_BUSY = 5;
constexpr int SQLITE_LOCKED = 6;
constexpr int SQLITE_READONLY = 8;
constexpr int SQLITE_CORRUPT = 11;
constexpr int SQLITE_FULL = 13;
constexpr int SQLITE_NOTADB = 26;
// The extended code SQLite gives a write to a file deleted or renamed since it was opened.
constexpr int SQLITE_READONLY_DBMOVED = SQLITE_READONLY | (4 << 8);

// The schema's numbered steps: step n brings a file of version n - 1 to version n. A new version
// adds its step here and raises SCHEMA_VERSION.
const QStringList& MigrationStep(int version)
{
    static const std::vector<QStringList> steps = {
        // 1: the answers, with covering indexes: each of the progress window's counts reads one
        // index, not the table; the drill's recent answers of a note are its rows by id.
        {
            QStringLiteral("CREATE TABLE IF NOT EXISTS answers ("
                           "id INTEGER PRIMARY KEY, "
                           "answered_utc_ms INTEGER NOT NULL, "
                           "utc_offset_min INTEGER NOT NULL, "
                           "local_day INTEGER NOT NULL, "
                           "question_note INTEGER NOT NULL, "
                           "answered_note INTEGER NOT NULL, "
                           "question_program INTEGER NOT NULL, "
                           "keyboard_program INTEGER NOT NULL, "
                           "judge_count INTEGER NOT NULL, "
                           "answer_ms INTEGER)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS answers_by_question ON answers (question_note)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS answers_by_notes ON answers (question_note, answered_note)"),
            QStringLiteral(
                "CREATE INDEX IF NOT EXISTS answers_by_day ON answers (local_day, question_note, answered_note)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS answers_by_program ON answers "
                           "(question_program, question_note, answered_note)"),
            QStringLiteral(
                "CREATE INDEX IF NOT EXISTS answers_by_time ON answers (answer_ms) WHERE answer_ms IS NOT NULL"),
        },
        // 2: the columns of version 2 (AnswerColumns); the trainer's trials share the table, so the
        // game's counts read indexes of the game's answers only (partial, WHERE mode = 0), and the
        // share right on the first key has one of its own.
        AddColumnStatements(2) +
            QStringList{
                QStringLiteral("DROP INDEX answers_by_question"),
                QStringLiteral("DROP INDEX answers_by_notes"),
                QStringLiteral("DROP INDEX answers_by_day"),
                QStringLiteral("DROP INDEX answers_by_program"),
                QStringLiteral("DROP INDEX answers_by_time"),
                QStringLiteral("CREATE INDEX answers_by_question ON answers (question_note) WHERE mode = 0"),
                QStringLiteral(
                    "CREATE INDEX answers_by_notes ON answers (question_note, answered_note) WHERE mode = 0"),
                QStringLiteral("CREATE INDEX answers_by_day ON answers (local_day, question_note, answered_note) "
                               "WHERE mode = 0"),
                QStringLiteral("CREATE INDEX answers_by_program ON answers "
                               "(question_program, question_note, answered_note) WHERE mode = 0"),
                QStringLiteral("CREATE INDEX answers_by_time ON answers (answer_ms) "
                               "WHERE answer_ms IS NOT NULL AND mode = 0"),
                QStringLiteral("CREATE INDEX answers_by_keys ON answers (keys_sounded, question_note, answered_note) "
                               "WHERE keys_sounded IS NOT NULL AND mode = 0"),
                QStringLiteral("CREATE INDEX answers_of_trainer ON answers (mode) WHERE mode <> 0"),
            },
    };
    return steps.at(static_cast<std::size_t>(version - 1));
}

// A row read with SelectColumns: the stored columns that are read back, in the list's order.
Answer ReadAnswer(const QSqlQuery& q)
{
    Answer a;
    int index = 0;
    for (const AnswerColumn& c : AnswerColumns()) {
        if (c.since > 0 && c.set)
            c.set(a, q.value(index++));
    }
    return a;
}

void Print(QString line)
{
    // SQLite's own words may hold line ends; each report is one line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "velmora: %s\n", qPrintable(line));
}
}  // namespace

HistoryWorker::HistoryWorker(QString folder)
    : m_folder(std::move(folder)),
      m_connection(QStringLiteral("velmora-history-%1").arg(quintptr(this)))
{
}

HistoryWorker::~HistoryWorker()
{
    Close();
}

void HistoryWorker::Close()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

QString HistoryWorker::File() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(QString::fromLatin1(FILE_NAME));
}

std::size_t HistoryWorker::Unkept()
{
    std::size_t unkept = m_pending.size();
    if (m_inMemory && m_open) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (q.exec(QStringLiteral("SELECT count(*) FROM answers")) && q.next())
            unkept += static_cast<std::size_t>(q.value(0).toLongLong());
    }
    return unkept;
}

void HistoryWorker::Finish()
{
    // The last try: EnsureOpen opens again a file that was locked or replaced.
    if (!m_pending.empty() && !m_inMemory && !m_readOnly && EnsureOpen() && !m_inMemory)
        WritePending();
    const std::size_t unkept = Unkept();
    if (unkept > 0 && (m_inMemory || m_folder.isEmpty())) {
        Print(QStringLiteral("%1 of this run's answers were kept in memory only and are lost with the game's end: "
                             "see the line above for why")
                  .arg(unkept));
    } else if (unkept > 0) {
        Print(QStringLiteral("the history file %1 did not take %2 of this run's answers before the game ended, they "
                             "are lost: see the line above for why")
                  .arg(File())
                  .arg(unkept));
    }
    Close();
}

bool HistoryWorker::OpenConnection(const QString& database, bool readOnly)
{
    Close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(database);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BUSY_TIMEOUT_MS);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        Print(QStringLiteral("cannot open the history file %1 (%2), progress is kept in memory for this run: "
                             "check the file and its folder")
                  .arg(database, db.lastError().text()));
        return false;
    }
    m_open = true;
    return true;
}

bool HistoryWorker::Migrate(int from)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        Report(q.lastError(), QStringLiteral("create the history's tables"));
        return false;
    }
    // Another game may have brought the file up to date while this one waited for the lock: the
    // steps start from the version the file has now (0 when its table is gone).
    if (q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                              "(SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'answers')")) &&
        q.next())
        from = q.value(1).toInt() > 0 ? q.value(0).toInt() : 0;
    q.finish();
    QStringList statements;
    for (int version = from + 1; version <= SCHEMA_VERSION; ++version)
        statements << MigrationStep(version);
    statements << QStringLiteral("PRAGMA user_version = %1").arg(SCHEMA_VERSION) << QStringLiteral("COMMIT");
    for (const QString& s : statements) {
        if (!q.exec(s)) {
            const QSqlError error = q.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            Report(error, QStringLiteral("create the history's tables"));
            return false;
        }
    }
    return true;
}

std::optional<HistoryWorker::Identity> HistoryWorker::IdentityNow() const
{
    struct stat info = {};
    if (m_folder.isEmpty() || stat(QFile::encodeName(File()).constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

bool HistoryWorker::Replaced()
{
    if (!m_open || m_inMemory || !m_damage.isEmpty())
        return false;
    if (!m_reopen && (!m_identity || IdentityNow() == m_identity))
        return false;
    // The answers this run wrote went with the old file (another game deleted the history, say);
    // those waiting go into the file there now.
    Close();
    m_reopen = false;
    m_identity.reset();
    m_tried = false;
    m_readOnly = false;
    m_written.clear();
    return true;
}

bool HistoryWorker::OpenMemory()
{
    m_inMemory = true;
    m_version = SCHEMA_VERSION;
    return OpenConnection(QStringLiteral(":memory:"), false) && Migrate(0);
}

QString HistoryWorker::GameOnly(const QString& joiner) const
{
    // A file of version 1 (read-only, so not brought up to date) holds the game's answers alone.
    return m_version >= 2 ? joiner + QStringLiteral("mode = 0") : QString();
}

std::vector<Answer> HistoryWorker::TrainerAnswers()
{
    std::vector<Answer> answers;
    if (OpenForRead() && m_version >= 2)
        answers = StoredAnswers(
            QStringLiteral("SELECT %1 FROM answers WHERE mode <> 0 ORDER BY id").arg(SelectColumns(m_version)));
    std::copy_if(m_pending.begin(), m_pending.end(), std::back_inserter(answers),
                 [](const Answer& a) { return a.mode != TrialMode::Game; });
    return answers;
}

bool HistoryWorker::OpenForRead()
{
    const bool open = EnsureOpen();
    m_readFailed = !open && !m_tried;
    return open;
}

bool HistoryWorker::EnsureOpen()
{
    if (!m_damage.isEmpty()) {
        const QString cause = std::exchange(m_damage, QString());
        if (!MoveAside(cause)) {
            m_tried = true;
            return OpenMemory();
        }
    }
    Replaced();
    if (m_open)
        return true;
    if (m_tried)
        return false;
    switch (OpenFile()) {
    case Opening::Opened:
        m_tried = true;
        return true;
    case Opening::Busy:
        // Tried again with the next answer; until then the answers wait in memory.
        Close();
        return false;
    case Opening::Failed:
        break;
    }
    m_tried = true;
    return OpenMemory();
}

HistoryWorker::Opening HistoryWorker::OpenFile()
{
    if (m_folder.isEmpty()) {
        Print(QStringLiteral("%1, so there is no place for the history file, progress is kept in memory for this "
                             "run: set HOME to your home folder")
                  .arg(HistoryPlaces::NoHomeReason()));
        return Opening::Failed;
    }
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(m_folder).toStdString(), made);
    if (made == std::errc::no_space_on_device) {
        Line(Fault::Full, QStringLiteral("cannot create the history folder %1 (the disk is full), answers wait in "
                                         "memory and are written once there is room: free some disk space")
                              .arg(m_folder));
        return Opening::Busy;
    }
    if (made || !QFileInfo(m_folder).isDir()) {
        Print(QStringLiteral("cannot create the history folder %1 (%2), progress is kept in memory for this run: "
                             "make its parent folder writable")
                  .arg(m_folder, made ? QString::fromStdString(made.message()) : QStringLiteral("not a folder")));
        return Opening::Failed;
    }
    const QString file = File();
    const QFileInfo info(file);
    const bool readOnly = info.exists() && !info.isWritable();
    if (!OpenConnection(file, readOnly))
        return Opening::Failed;
    int stored = 0;
    qint64 tables = 0;
    bool answersTable = false;
    for (;;) {
        QSqlError error;
        {
            // Each statement ends before the next, so no read holds the file's shared lock while
            // this connection goes on to write (two games would each wait on the other).
            QSqlQuery q(QSqlDatabase::database(m_connection, false));
            // Reading the version and the schema reads the file's first pages: a file that is not
            // a database, or whose schema is damaged, fails here.
            if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) {
                stored = q.value(0).toInt();
                q.finish();
                if (q.exec(QStringLiteral("SELECT count(*), coalesce(sum(name = 'answers'), 0) FROM sqlite_master "
                                          "WHERE type = 'table'")) &&
                    q.next()) {
                    tables = q.value(0).toLongLong();
                    answersTable = q.value(1).toInt() > 0;
                } else {
                    error = q.lastError();
                }
            } else {
                error = q.lastError();
            }
        }
        if (!error.isValid())
            break;
        if (Classify(error) == Fault::Damaged) {
            if (!MoveAside(error.databaseText()))
                return Opening::Failed;
            continue;
        }
        const bool busy = Classify(error) == Fault::Locked;
        Report(error, QStringLiteral("read the history"));
        return busy ? Opening::Busy : Opening::Failed;
    }
    if (stored > SCHEMA_VERSION) {
        Print(QStringLiteral("the history file %1 has schema version %2, newer than this game's %3, it is left "
                             "as it is and progress is kept in memory for this run: use the newer game")
                  .arg(file)
                  .arg(stored)
                  .arg(SCHEMA_VERSION));
        return Opening::Failed;
    }
    if (stored == 0 && tables > 0 && !answersTable) {
        Print(QStringLiteral("the file %1 is another program's database, not a history of this game, it is left as "
                             "it is and progress is kept in memory for this run: move it away")
                  .arg(file));
        return Opening::Failed;
    }
    // A file of this game's version whose tables went (emptied by hand, say) gets them again.
    if (!answersTable)
        stored = 0;
    m_readOnly = readOnly;
    if (readOnly) {
        Line(Fault::ReadOnly, QStringLiteral("the history file %1 is read-only, this run's answers are kept in "
                                             "memory only: make the file writable")
                                  .arg(file));
    }
    if (stored < SCHEMA_VERSION && !readOnly && !Migrate(stored))
        return Opening::Failed;
    m_version = readOnly ? std::max(stored, 1) : SCHEMA_VERSION;
    m_inMemory = false;
    m_identity = IdentityNow();
    // Damage further in (a page that is no b-tree) shows nowhere else: the counts would count what
    // they find and say nothing. The check reads the whole file (about 50 ms for 200 000 answers),
    // so it runs once, after the call that opened the file (the progress window's first summary
    // does not wait for it), and always before the first write (a damaged file is never written).
    m_checked = stored < SCHEMA_VERSION;
    if (!m_checked)
        QMetaObject::invokeMethod(this, &HistoryWorker::CheckWhole, Qt::QueuedConnection);
    return Opening::Opened;
}

void HistoryWorker::CheckWhole()
{
    if (m_checked || !m_open || m_inMemory)
        return;
    m_checked = true;
    QString damage;
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next()) {
            if (Classify(q.lastError()) == Fault::Damaged)
                damage = q.lastError().databaseText();
        } else if (q.value(0).toString() != QStringLiteral("ok")) {
            damage = q.value(0).toString();
        }
    }
    if (damage.isEmpty())
        return;
    if (!MoveAside(damage)) {
        m_tried = true;
        OpenMemory();
    }
    WritePending();
}

bool HistoryWorker::MoveAside(const QString& cause)
{
    const QString file = File();
    Close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.damaged-%2").arg(file, stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QStringLiteral("%1.damaged-%2-%3").arg(file, stamp).arg(n);
    if (!QFile::rename(file, aside)) {
        Print(QStringLiteral("the history file %1 is damaged (%2) and cannot be moved aside, it is left as it is "
                             "and progress is kept in memory for this run: move or delete the file")
                  .arg(file, cause));
        return false;
    }
    Print(QStringLiteral("the history file %1 is damaged (%2), it was moved aside to %3 and a new history "
                         "begins: delete the old file once it is of no use")
              .arg(file, cause, aside));
    ++m_movedAside;
    m_lastAside = aside;
    // This run's answers written to the damaged file go into the new one.
    m_pending.insert(m_pending.begin(), m_written.begin(), m_written.end());
    m_written.clear();
    if (!OpenConnection(file, false) || !Migrate(0))
        return false;
    m_identity = IdentityNow();
    return true;
}

HistoryWorker::Fault HistoryWorker::Classify(const QSqlError& error)
{
    if (error.nativeErrorCode().toInt() == SQLITE_READONLY_DBMOVED)
        return Fault::Moved;
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Fault::Damaged;
    case SQLITE_READONLY:
        return Fault::ReadOnly;
    case SQLITE_FULL:
        return Fault::Full;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Locked;
    default:
        return Fault::Other;
    }
}

void HistoryWorker::Line(Fault cause, const QString& text)
{
    if (m_reported.contains(static_cast<int>(cause)))
        return;
    m_reported.insert(static_cast<int>(cause));
    Print(text);
}

bool HistoryWorker::Report(const QSqlError& error, const QString& doing)
{
    const QString file = File();
    switch (Classify(error)) {
    case Fault::Damaged:
        if (m_inMemory)
            break;
        // Moved aside by the next call, once no statement holds the connection.
        m_damage = error.databaseText();
        return true;
    case Fault::Moved:
        // Not read-only: another program deleted or replaced the file; the next call opens the
        // one there now.
        m_reopen = true;
        return false;
    case Fault::ReadOnly:
        Line(Fault::ReadOnly, QStringLiteral("the history file %1 is read-only, this run's answers are kept in "
                                             "memory only: make the file writable")
                                  .arg(file));
        return false;
    case Fault::Full:
        Line(Fault::Full, QStringLiteral("cannot write the history file %1 (the disk is full), answers wait in "
                                         "memory and are written once there is room: free some disk space")
                              .arg(file));
        return false;
    case Fault::Locked:
        Line(Fault::Locked, QStringLiteral("the history file %1 is locked by another program, answers wait in "
                                           "memory and are written once it is free: close the other program")
                                .arg(file));
        return false;
    case Fault::None:
    case Fault::Other:
        break;
    }
    Line(Fault::Other, QStringLiteral("cannot %1 in the history file %2 (%3), answers wait in memory for this run: "
                                      "check the file")
                           .arg(doing, file, error.text()));
    return false;
}

bool HistoryWorker::InsertRow(QSqlQuery& q, const Answer& a)
{
    q.prepare(QStringLiteral("INSERT INTO answers (%1) VALUES (%2)").arg(InsertColumns(), InsertPlaceholders()));
    for (const AnswerColumn& c : AnswerColumns()) {
        if (c.since > 0)
            q.addBindValue(c.get(a));
    }
    return q.exec();
}

bool HistoryWorker::Insert(const Answer& a)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // Each answer is its own transaction; IMMEDIATE takes the write lock at once, so a second game
    // writing waits its busy time-out instead of failing on a lock upgrade.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        Report(q.lastError(), QStringLiteral("store an answer"));
        return false;
    }
    if (InsertRow(q, a) && q.exec(QStringLiteral("COMMIT"))) {
        m_written.push_back(a);
        return true;
    }
    const QSqlError error = q.lastError();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    Report(error, QStringLiteral("store an answer"));
    return false;
}

bool HistoryWorker::Import(const std::vector<Answer>& answers)
{
    if (!EnsureOpen())
        return false;
    CheckWhole();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    bool stored = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (std::size_t i = 0; stored && i < answers.size(); ++i)
        stored = InsertRow(q, answers[i]);
    if (stored && q.exec(QStringLiteral("COMMIT")))
        return true;
    const QSqlError error = q.lastError();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    Report(error, QStringLiteral("import answers"));
    return false;
}

void HistoryWorker::WritePending()
{
    std::size_t written = 0;
    while (written < m_pending.size() && Insert(m_pending[written]))
        ++written;
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(written));
}

void HistoryWorker::Append(const Answer& answer)
{
    m_pending.push_back(answer);
    // A second round where the first found the file moved under the connection: the file there
    // now takes them.
    for (int round = 0; round < 2 && !m_pending.empty(); ++round) {
        if (!EnsureOpen())
            return;
        CheckWhole();
        WritePending();
        if (!m_reopen)
            return;
    }
}

std::vector<Answer> HistoryWorker::StoredAnswers(const QString& sql)
{
    std::vector<Answer> answers;
    if (!EnsureOpen())
        return answers;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        m_readFailed = true;
        Report(q.lastError(), QStringLiteral("read the history"));
        return answers;
    }
    while (q.next())
        answers.push_back(ReadAnswer(q));
    // A step that failed half-way (a damaged page) ends the rows as the last one would.
    if (q.lastError().isValid()) {
        m_readFailed = true;
        Report(q.lastError(), QStringLiteral("read the history"));
    }
    return answers;
}

std::vector<Answer> HistoryWorker::AllAnswers()
{
    std::vector<Answer> answers =
        StoredAnswers(QStringLiteral("SELECT %1 FROM answers ORDER BY id").arg(SelectColumns(m_version)));
    answers.insert(answers.end(), m_pending.begin(), m_pending.end());
    return answers;
}

std::vector<Answer> HistoryWorker::RecentAnswers(int perNote)
{
    // By row, not by time: the order the answers were made in, whatever the clock said. Each
    // note's part is a short backward walk of answers_by_question.
    if (!OpenForRead())
        return m_pending;
    QStringList parts;
    for (int note = LOWEST_QUESTION_NOTE; note < LOWEST_QUESTION_NOTE + NOTE_COUNT; ++note) {
        parts << QStringLiteral("SELECT * FROM (SELECT id, %1 FROM answers WHERE question_note = %2%3 "
                                "ORDER BY id DESC LIMIT %4)")
                     .arg(SelectColumns(m_version))
                     .arg(note)
                     .arg(GameOnly(QStringLiteral(" AND ")))
                     .arg(perNote);
    }
    // The subqueries name every column (one added after the file's version as NULL AS its name).
    std::vector<Answer> answers =
        StoredAnswers(QStringLiteral("SELECT %1 FROM (%2) ORDER BY id")
                          .arg(SelectColumns(SCHEMA_VERSION), parts.join(QStringLiteral(" UNION ALL "))));
    answers.insert(answers.end(), m_pending.begin(), m_pending.end());
    return answers;
}

ProgressSummary HistoryWorker::SqlSummary()
{
    ProgressSummary summary;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    const QString game = GameOnly(QStringLiteral(" WHERE "));
    // A query that fails leaves the figures as read so far and says the read was not whole.
    const auto failed = [&] {
        m_readFailed = true;
        Report(q.lastError(), QStringLiteral("read the history"));
        return summary;
    };
    if (!q.exec(QStringLiteral("SELECT question_program, question_note, answered_note, count(*) FROM answers%1 "
                               "GROUP BY 1, 2, 3")
                    .arg(game)))
        return failed();
    while (q.next()) {
        Answer answer;
        answer.questionProgram = q.value(0).toInt();
        answer.questionNote = static_cast<std::uint8_t>(q.value(1).toInt());
        answer.answeredNote = static_cast<std::uint8_t>(q.value(2).toInt());
        const int asked = NoteIndex(q.value(1).toInt());
        const int answered = NoteIndex(q.value(2).toInt());
        const qint64 n = q.value(3).toLongLong();
        summary.answers += n;
        if (OnPitchlessProgram(answer)) {
            summary.pitchless.total += n;
            summary.pitchless.right += answer.Correct() ? n : 0;
        } else if (asked >= 0 && answered >= 0) {
            summary.confusion[static_cast<std::size_t>(asked)][static_cast<std::size_t>(answered)] += n;
        }
    }
    if (!q.exec(QStringLiteral("SELECT local_day, sum(question_note = answered_note), count(*) FROM answers%1 "
                               "GROUP BY local_day ORDER BY local_day")
                    .arg(game)))
        return failed();
    while (q.next())
        summary.days.push_back(DayTally{q.value(0).toInt(), Tally{q.value(1).toLongLong(), q.value(2).toLongLong()}});
    if (!q.exec(QStringLiteral("SELECT question_program, sum(question_note = answered_note), count(*) FROM answers%1 "
                               "GROUP BY question_program ORDER BY question_program")
                    .arg(game)))
        return failed();
    while (q.next()) {
        summary.programs.push_back(
            ProgramTally{q.value(0).toInt(), Tally{q.value(1).toLongLong(), q.value(2).toLongLong()}});
    }
    const QString timedGame = GameOnly(QStringLiteral(" AND "));
    if (m_version >= 2) {
        // Answers whose keys were not counted (kept before version 2) are left out.
        if (!q.exec(QStringLiteral("SELECT coalesce(sum(question_note = answered_note), 0), count(*) FROM answers "
                                   "WHERE keys_sounded IS NOT NULL AND mode = 0 AND keys_sounded <= 1")))
            return failed();
        if (q.next())
            summary.onFirstKey = Tally{q.value(0).toLongLong(), q.value(1).toLongLong()};
    }
    if (!q.exec(QStringLiteral("SELECT count(answer_ms) FROM answers WHERE answer_ms IS NOT NULL%1").arg(timedGame)))
        return failed();
    const qint64 timed = q.next() ? q.value(0).toLongLong() : 0;
    if (timed > 0) {
        q.prepare(QStringLiteral(
                      "SELECT answer_ms FROM answers WHERE answer_ms IS NOT NULL%1 ORDER BY answer_ms LIMIT ? OFFSET ?")
                      .arg(timedGame));
        q.addBindValue(timed % 2 == 1 ? 1 : 2);
        q.addBindValue((timed - 1) / 2);
        if (!q.exec())
            return failed();
        double sum = 0;
        int n = 0;
        while (q.next()) {
            sum += q.value(0).toDouble();
            ++n;
        }
        if (n > 0)
            summary.medianAnswerMs = sum / n;
    }
    return summary;
}

ProgressSummary HistoryWorker::Summary()
{
    m_readFailed = false;
    if (!EnsureOpen()) {
        m_readFailed = true;
        return Summarize(m_pending);
    }
    // The window's reads come again while the file cannot be read: each is a try at the answers
    // that wait too, so they are written once the file is free, not only with the next answer.
    if (!m_pending.empty() && !m_inMemory && !m_readOnly) {
        CheckWhole();
        WritePending();
    }
    // Answers waiting in memory change the median, which only the whole list gives.
    if (!m_pending.empty()) {
        const std::vector<Answer> all = AllAnswers();
        return Summarize(all);
    }
    return SqlSummary();
}

bool HistoryWorker::InMemory()
{
    EnsureOpen();
    return m_inMemory || !m_open;
}

HistoryOutcome HistoryWorker::ExportCsv(const QString& csvFile)
{
    using Failure = HistoryOutcome::Failure;
    HistoryOutcome outcome;
    const QString file = File();
    if (!file.isEmpty() && (SameFile(csvFile, file) || SameFile(csvFile, file + QStringLiteral("-journal")))) {
        outcome.failure = Failure::IsTheHistory;
        return outcome;
    }
    const int movedBefore = m_movedAside;
    // Damage anywhere in the file shows before a row is written, not as rows missing.
    const bool open = EnsureOpen();
    if (open)
        CheckWhole();
    const auto movedAside = [&] {
        outcome.failure = Failure::Damaged;
        outcome.detail = m_lastAside;
        return outcome;
    };
    if (m_movedAside != movedBefore)
        return movedAside();
    if (!open) {
        outcome.failure = Failure::Locked;
        return outcome;
    }
    AnswersCsvWriter writer(csvFile);
    if (!writer.Open(outcome.detail)) {
        outcome.failure = Failure::CannotWrite;
        return outcome;
    }
    QSqlError error;
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("SELECT %1 FROM answers ORDER BY id").arg(SelectColumns(m_version)))) {
            while (q.next()) {
                writer.Add(ReadAnswer(q));
                ++outcome.rows;
            }
        }
        error = q.lastError();
    }
    if (error.isValid()) {
        outcome.rows = 0;
        Report(error, QStringLiteral("read the history"));
        if (!m_damage.isEmpty()) {
            EnsureOpen();  // moves it aside
            return movedAside();
        }
        outcome.failure = Classify(error) == Fault::Locked ? Failure::Locked : Failure::Unreadable;
        outcome.detail = error.text();
        return outcome;
    }
    for (const Answer& a : m_pending) {
        writer.Add(a);
        ++outcome.rows;
    }
    if (!writer.Commit(outcome.detail)) {
        outcome.rows = 0;
        outcome.failure = Failure::CannotWrite;
    }
    return outcome;
}

HistoryOutcome HistoryWorker::DeleteHistory()
{
    HistoryOutcome outcome;
    m_pending.clear();
    m_written.clear();
    if (m_inMemory) {
        QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("DELETE FROM answers"));
        return outcome;
    }
    Close();
    m_tried = false;
    m_identity.reset();
    if (m_folder.isEmpty())
        return outcome;
    const QString file = File();
    for (const QString& name : {file, file + QStringLiteral("-journal")}) {
        QFile f(name);
        if (f.exists() && !f.remove()) {
            outcome.failure = HistoryOutcome::Failure::CannotDelete;
            outcome.detail = f.errorString();
            return outcome;
        }
    }
    // The folder goes too when nothing else is in it.
    QDir().rmdir(m_folder);
    return outcome;
}
