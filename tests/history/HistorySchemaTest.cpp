/*
 * Runs HistoryStore over a copy of a real version-1 database and checks what its move to version 2
 * does to the file. The fixture puts the copy where the store looks for it. The tests then switch
 * between two views of the same file: the store's own methods, and raw SQL over a separate
 * connection. The store lives in an inner block wherever raw SQL follows, so that it has finished
 * with the file before the file is inspected. The cases cover a migration that works, one that
 * fails part-way, and the CSV export of old and new rows together.
 */
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

#include "AnswersCsv.h"
#include "HistoryStore.h"
#include "HistoryTestSupport.h"
#include "TrainerRules.h"
#include "TrainerTrial.h"

namespace {

// Runs `statements` on `file` with a connection of its own and returns the first column of the
// last one's rows.
QStringList Sql(const QString& file, const QStringList& statements)
{
    QStringList rows;
    {
        // The inner block ends `q` and `db` before removeDatabase() is called. Qt warns about a
        // connection still in use if a copy of it is alive then. The name "raw" is free again
        // afterwards, so the next call can reuse it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements) {
            // Drops the rows of the statement before, so only the last one's are returned. A last
            // statement without rows, such as ALTER TABLE, gives an empty list.
            rows.clear();
            // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
            // returning QStringList can't do.
            EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
            while (q.next())
                rows << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return rows;
}

// The version-1 file's rows as that version stored them, one text per row.
QStringList VersionOneRows(const QString& file)
{
    // Names only version-1 columns, so the same query works before and after the migration and the
    // two results can be compared. In SQLite `||` with a NULL operand gives NULL, which would
    // blank the whole row, hence the coalesce on answer_ms, the column that may be empty.
    return Sql(file, {QStringLiteral("SELECT id || ',' || answered_utc_ms || ',' || utc_offset_min || ',' || "
                                     "local_day || ',' || question_note || ',' || answered_note || ',' || "
                                     "question_program || ',' || keyboard_program || ',' || judge_count || ',' || "
                                     "coalesce(answer_ms, '') FROM answers ORDER BY id")});
}

// Gives each test its own writable copy of the version-1 file, so a migration in one test can't
// affect another or the original.
class HistorySchemaTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder has to come first, as QFile::copy() doesn't create it. A failed ASSERT in
        // SetUp also keeps the test body from running on a missing file.
        ASSERT_TRUE(QDir().mkpath(Folder()));
        // A history kept by the game before version 2 (bench/progress/make_history, 40 answers).
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_V1_HISTORY), File()));
        // QFile::copy() carries the source's permissions over, so a read-only original would give
        // a copy that can't be migrated.
        QFile(File()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QString Folder() const { return dir.filePath(QStringLiteral("velmora")); }
    QString File() const { return Folder() + QStringLiteral("/history.sqlite"); }

    QTemporaryDir dir;
};

TEST_F(HistorySchemaTest, AVersionOneFileMigratesAndLosesNothing)
{
    // Proves the starting point through raw SQL, before a store has had the chance to migrate the
    // file.
    ASSERT_EQ(Sql(File(), {QStringLiteral("PRAGMA user_version")}), QStringList{QStringLiteral("1")});
    const QStringList before = VersionOneRows(File());
    ASSERT_EQ(before.size(), 40);
    ProgressSummary summaryBefore;
    {
        HistoryStore store(Folder());
        const std::vector<Answer> answers = store.AllAnswers();
        ASSERT_EQ(answers.size(), 40u);
        for (const Answer& a : answers) {
            EXPECT_EQ(a.mode, TrialMode::Game);
            EXPECT_FALSE(a.keysSounded.has_value()) << "not counted before version 2";
            EXPECT_FALSE(a.sessionId.has_value());
        }
        summaryBefore = Summarize(answers);
        EXPECT_EQ(store.Summary(), summaryBefore) << "the aggregate over the migrated file";
        EXPECT_FALSE(store.InMemory());
    }
    EXPECT_EQ(VersionOneRows(File()), before) << "every row and value of version 1 as it was";
    EXPECT_EQ(Sql(File(), {QStringLiteral("PRAGMA user_version")}), QStringList{QStringLiteral("2")});
    const QStringList columns = Sql(File(), {QStringLiteral("SELECT name FROM pragma_table_info('answers')")});
    // Checks names only, so a further column or another column order doesn't fail the test.
    for (const char* added :
         {"mode", "octave", "onset_ms", "within_window", "level", "session_id", "keys_sounded", "plays_before_judge"})
        EXPECT_TRUE(columns.contains(QLatin1String(added))) << added;
    EXPECT_EQ(Sql(File(), {QStringLiteral("PRAGMA integrity_check")}), QStringList{QStringLiteral("ok")});

    // The migrated file takes the new columns, and the game's figures leave the trainer's out.
    TrainerTrial trial;
    trial.mode = TrialMode::Trainer;
    trial.sessionId = 1'798'000'000'000;
    trial.level = 3;
    trial.note = 78;  // F♯5
    trial.program = 0;
    // 66 is 78 - 12, the same key name an octave down, so the round trip must keep the note as
    // answered and not move it to the question's octave.
    trial.answeredNote = 66;
    trial.answerMs = 1450;
    trial.windowMs = AnswerWindowMs(3);
    trial.utcMs = 1'798'000'005'000;
    trial.utcOffsetMinutes = 540;
    Answer game;
    game.questionNote = 64;
    game.answeredNote = 64;
    game.keysSounded = 1;
    game.playsBeforeJudge = 2;
    game.utcMs = 1'798'000'009'000;
    {
        HistoryStore store(Folder());
        store.Append(AnswerOfTrial(trial));
        store.Append(game);
        std::optional<std::vector<Answer>> trainer;
        // The result arrives through a callback. The optional tells "not called yet" from "called
        // with an empty list".
        store.ReadTrainerAnswers([&trainer](const std::vector<Answer>& answers, bool complete) {
            EXPECT_TRUE(complete);
            trainer = answers;
        });
        // Runs the event loop until the callback has come. The minute is only an upper limit for
        // slow machines.
        ASSERT_TRUE(QTest::qWaitFor([&trainer] { return trainer.has_value(); }, 60000));
        ASSERT_EQ(trainer->size(), 1u);
        EXPECT_EQ(TrialOfAnswer(trainer->front()), trial);
        const ProgressSummary after = store.Summary();
        // Two rows were appended, one of the trainer and one of the game, and the count rises by
        // one.
        EXPECT_EQ(after.answers, summaryBefore.answers + 1) << "the trainer's trial is no answer of the game";
        EXPECT_EQ(after.onFirstKey, (Tally{1, 1})) << "only the answer whose keys were counted";
        EXPECT_EQ(store.AllAnswers().back(), game);
    }
}

// A step that fails half-way (here a column of the same name made by hand) leaves the file as it
// was: none of the step's other columns, still version 1, every row there.
TEST_F(HistorySchemaTest, AMigrationThatFailsChangesNothing)
{
    // Sets the trap: version 2 adds its own `level`, and SQLite refuses a second column of that
    // name.
    Sql(File(), {QStringLiteral("ALTER TABLE answers ADD COLUMN level TEXT")});
    const QStringList before = VersionOneRows(File());
    // Has to exist before the store opens the file, since the migration's message is written
    // during that open.
    StderrCapture err;
    {
        HistoryStore store(Folder());
        EXPECT_TRUE(store.InMemory());
    }
    const QString text = err.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("duplicate column name: level"))) << qPrintable(text);
    EXPECT_EQ(Sql(File(), {QStringLiteral("PRAGMA user_version")}), QStringList{QStringLiteral("1")});
    const QStringList columns = Sql(File(), {QStringLiteral("SELECT name FROM pragma_table_info('answers')")});
    // SQLite can roll back ALTER TABLE within a transaction, so columns added before the failing
    // one disappear with it.
    EXPECT_FALSE(columns.contains(QStringLiteral("mode")));
    EXPECT_FALSE(columns.contains(QStringLiteral("octave")));
    EXPECT_EQ(VersionOneRows(File()), before);
}

TEST_F(HistorySchemaTest, TheExportHasTheNewColumns)
{
    HistoryStore store(Folder());
    Answer game;
    game.questionNote = 60;
    game.answeredNote = 61;
    game.keysSounded = 4;
    game.playsBeforeJudge = 3;
    store.Append(game);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(Outcome([&](auto done) { store.ExportCsv(csv, done); }).Ok());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header, the 40 migrated answers and the one appended here. SkipEmptyParts drops the
    // empty piece after the final newline.
    ASSERT_EQ(lines.size(), 42);
    EXPECT_EQ(lines[0], AnswersCsvHeader());
    // The stored columns, before the two names the export works out.
    const auto stored = [](const QString& line) { return line.section(QLatin1Char(','), 0, -3); };
    EXPECT_TRUE(stored(lines[1]).endsWith(QStringLiteral(",0,,,,,,,")))
        << qPrintable(lines[1]) << ": a version-1 answer";
    // Read from the end: plays 3, keys 4, then five empty trainer fields (octave to session_id)
    // and mode 0. The version-1 row above has seven empty fields, as its keys and plays are
    // unknown too.
    EXPECT_TRUE(stored(lines[41]).endsWith(QStringLiteral(",0,,,,,,4,3"))) << qPrintable(lines[41]);
}

}  // namespace
