/*
 * Puts the history store, the keeper above it and its CSV export through damaged, locked,
 * read-only, full and foreign files, and checks both what reaches the disk and what is printed on
 * stderr. A test arranges its fault in the fixture's temporary folder, starts capturing stderr,
 * works with a store or keeper, then looks at the result byte for byte or through a fresh store.
 * Scopes matter: closing a store makes a last try to write and may print a line, so the point
 * where it closes is part of the test. A child process holds a lock until its input is closed.
 * Where a fault cannot be arranged, the test skips.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AnswerRecorder.h"
#include "HistoryLock.h"
#include "HistorySetting.h"
#include "HistoryStore.h"
#include "HistoryTestSupport.h"
#include "ProgressKeeper.h"
#include "QuizState.h"
#include "WeakNotes.h"

namespace {

// A small file system of the test's own (tmpfs, which needs root), to fill up or to make
// read-only; without root a read-only folder is made with the file mode instead.
class Scratch {
public:
    // The size text goes to mount as tmpfs options, so it may hold several, such as
    // "size=128k,nr_inodes=8". Without root, or when the mount fails, the path stays an ordinary
    // folder and the limits do not apply; a test that depends on them has to ask Mounted() first.
    explicit Scratch(const QString& path, const char* size = "size=256k") : m_path(path)
    {
        // The mount point has to exist before mount is called, and the folder is needed without a
        // mount too.
        QDir().mkpath(path);
        m_mounted = geteuid() == 0 && mount("tmpfs", qPrintable(path), "tmpfs", 0, size) == 0;
    }
    ~Scratch()
    {
        // A detached unmount works even while something below still has a file open, so the
        // temporary folder around it can be removed afterwards.
        if (m_mounted)
            umount2(qPrintable(m_path), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    // Makes the folder and the files directly in it read-only, keeping their contents. False means
    // the fault could not be arranged, and the callers skip their test then.
    bool MakeReadOnly()
    {
        if (m_mounted)
            return mount("tmpfs", qPrintable(m_path), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (geteuid() == 0)
            return false;  // root writes whatever the mode says
        // The file modes stop writes to an existing database, and the folder mode below stops new
        // files beside it, such as a journal. Subfolders are not entered.
        for (const QFileInfo& f : QDir(m_path).entryInfoList(QDir::Files))
            chmod(qPrintable(f.filePath()), 0444);
        return chmod(qPrintable(m_path), 0555) == 0;
    }
    // Undoes MakeReadOnly for the folder. In the mode branch the files stay 0444, which is enough
    // for clean-up: deleting a file needs write permission on its folder, not on the file.
    bool MakeWritable()
    {
        if (m_mounted)
            return mount("tmpfs", qPrintable(m_path), "tmpfs", MS_REMOUNT, nullptr) == 0;
        return chmod(qPrintable(m_path), 0755) == 0;
    }

private:
    QString m_path;
    // True only after a successful mount; it decides whether the other methods work on the mount
    // or on file modes, and whether there is something to unmount.
    bool m_mounted = false;
};

// The store lives only inside this call, so its closing is over when the call returns. Callers
// lock, damage or compare the file right afterwards and rely on that.
void Store(const QString& folder, const std::vector<Answer>& answers)
{
    HistoryStore store(folder);
    for (const Answer& a : answers)
        store.Append(a);
}

// Counts the prefix wherever it stands, not line breaks, so a message that spilled over several
// lines would still count as one.
int VelmoraLines(const QString& text)
{
    return static_cast<int>(text.count(QStringLiteral("velmora: ")));
}

// Each test gets a fresh temporary folder, but the history folder inside it is not made here.
// Tests that put a file there by hand call mkpath first; the others leave it to the store.
class HistoryFaultTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString Folder() const { return dir.filePath(QStringLiteral("velmora")); }
    QString File() const { return Folder() + QStringLiteral("/history.sqlite"); }
};

struct DamageCase {
    const char* name;
    std::function<QByteArray(const QString& file)> damage;  // returns the bytes it leaves in the file
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. It makes a failed case show its name instead of a dump of the struct's bytes.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFileTest : public HistoryFaultTest, public testing::WithParamInterface<DamageCase> {};

// Runs once for each way of damaging the file. The damage is done before the capture begins, so
// lines printed while preparing the file are not counted, and the store is closed before the
// results are read.
TEST_P(DamagedFileTest, IsMovedAsideUnchangedAndANewHistoryBegins)
{
    QDir().mkpath(Folder());
    const QByteArray bytes = GetParam().damage(File());
    const std::vector<Answer> answers = SomeAnswers(2);
    StderrCapture err;
    {
        HistoryStore store(Folder());
        store.Append(answers[0]);
        store.Append(answers[1]);
        EXPECT_FALSE(store.InMemory());
    }
    const QString text = err.Text();
    const QStringList aside = QDir(Folder()).entryList({QStringLiteral("history.sqlite.damaged-*")});
    ASSERT_EQ(aside.size(), 1) << qPrintable(text);
    EXPECT_EQ(ReadAll(QDir(Folder()).filePath(aside[0])), bytes) << "the damaged file is kept as it was";
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("damaged"))) << qPrintable(text);
    // The trailing space makes this match the original path itself; without it the name of the
    // moved file, which begins with the same path, would satisfy the check alone.
    EXPECT_TRUE(text.contains(File() + QStringLiteral(" "))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QDir(Folder()).filePath(aside[0]))) << "the line says where it went";
    // A second store opens the new file from disk, so this proves the two answers were written and
    // not merely remembered by the first store.
    EXPECT_EQ(HistoryStore(Folder()).AllAnswers(), answers) << "nothing of this run is lost";
}

// Each damages the history file and returns the bytes it leaves there.
QByteArray NotADatabase(const QString& file)
{
    // 28 bytes repeated 200 times give 5600 bytes, well past the 100 bytes of an SQLite header, so
    // the file is refused for its contents and not for being too short.
    const QByteArray text = QByteArray("answers, but not a database\n").repeated(200);
    WriteAll(file, text);
    return text;
}

// Overwrites a range with bytes that depend on their position, so the damage is the same on every
// run: at offset 100 (0x64) it writes 0xC1. The range must lie inside the file, because bytes are
// replaced by index and nothing is appended.
QByteArray Scramble(const QString& file, qsizetype from, qsizetype length)
{
    QByteArray bytes = ReadAll(file);
    for (qsizetype i = from; i < from + length; ++i)
        bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteAll(file, bytes);
    return bytes;
}

// The first page after the file header: the schema's table.
QByteArray ScrambledSchema(const QString& file)
{
    Store(QFileInfo(file).path(), SomeAnswers(30));
    // Starts after SQLite's 100-byte file header, so the file still looks like a database when its
    // first bytes are read. With 4096-byte pages, the 3996 bytes overwritten are the rest of page
    // one.
    return Scramble(file, 100, 4096 - 100);
}

// Pages a third of the way in: only a check of the whole file sees them; the counts would not.
QByteArray ScrambledPages(const QString& file)
{
    HistoryStore(QFileInfo(file).path()).Import(SomeAnswers(3000));
    // The range fits only in a file of at least 12288 bytes, since a third of the size plus 8192
    // must not pass the end; hence the large import. With 4096-byte pages, 8192 bytes cover at
    // least one whole page wherever they start.
    return Scramble(file, QFileInfo(file).size() / 3, 8192);
}

// The last argument names the cases after their struct. GoogleTest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
                         testing::Values(DamageCase{"NotADatabase", NotADatabase},
                                         DamageCase{"ScrambledSchema", ScrambledSchema},
                                         DamageCase{"ScrambledPages", ScrambledPages}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file with a higher schema version is neither damaged nor usable: it must stay byte for byte as
// it was, while this run still counts its own answers.
TEST_F(HistoryFaultTest, NewerSchemaIsLeftAloneAndTheRunIsKeptInMemory)
{
    QDir().mkpath(Folder());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(File());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE answers_v9 (x)"));
        q.exec(QStringLiteral("PRAGMA user_version = 9"));
    }
    // Qt wants the database and query objects gone before their connection is removed, which is
    // why they live in the block above. This also closes the file, so the bytes read next are
    // final.
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    const QByteArray before = ReadAll(File());
    StderrCapture err;
    HistoryStore store(Folder());
    store.Append(SomeAnswers(1)[0]);
    EXPECT_EQ(store.Summary().answers, 1);
    EXPECT_TRUE(store.InMemory());
    // Taken while the store is still open, so a line printed at its closing is not among those
    // counted here.
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("schema version 9"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(File())) << qPrintable(text);
    EXPECT_EQ(ReadAll(File()), before);
}

// The scratch folder comes before the first write, because mounting over the folder later would
// hide the file. It also outlives the store, which closes in the inner block.
TEST_F(HistoryFaultTest, ReadOnlyFileIsReadAndTheRunWaitsInMemory)
{
    Scratch scratch(Folder());
    Store(Folder(), SomeAnswers(5));
    if (!scratch.MakeReadOnly())
        GTEST_SKIP() << "no way to make a read-only folder here (root without mount)";
    const QByteArray before = ReadAll(File());
    StderrCapture err;
    {
        HistoryStore store(Folder());
        store.Append(SomeAnswers(2, 99)[0]);
        store.Append(SomeAnswers(2, 99)[1]);
        // Five answers from the file and two held in memory make 7: the figures join both sources
        // although nothing can be written.
        EXPECT_EQ(store.Summary().answers, 7) << "the stored answers and this run's";
        EXPECT_EQ(store.AllAnswers().size(), 7u);
    }
    const QString text = err.Text();
    // One line tells that the file is read-only and another names the two answers it did not take.
    // The store is already closed here, so its closing is covered too.
    EXPECT_EQ(VelmoraLines(text), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("read-only"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("did not take 2 of this run's answers"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(File())) << qPrintable(text);
    // Without this, a folder made read-only by its mode could not be emptied when the temporary
    // folder is removed.
    scratch.MakeWritable();
    EXPECT_EQ(ReadAll(File()), before);
}

TEST_F(HistoryFaultTest, FullDiskKeepsAnswersInMemoryUntilThereIsRoom)
{
    Scratch scratch(Folder(), "size=128k");
    if (!scratch.Mounted())
        GTEST_SKIP() << "a small file system needs root (mount)";
    const std::vector<Answer> answers = SomeAnswers(4);
    HistoryStore store(Folder());
    store.Append(answers[0]);
    // The first answer must be on disk before the space is used up, so that the tables already
    // exist and the later failure is one of adding answers, not of creating the file.
    store.Flush();
    // Fill what is left of the file system.
    const QString filler = Folder() + QStringLiteral("/filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // The flush belongs in the condition: QFile buffers writes, so without it a full disk
        // could go unnoticed by the loop. It ends at the first block that does not fit.
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    StderrCapture err;
    store.Append(answers[1]);
    store.Append(answers[2]);
    EXPECT_EQ(store.Summary().answers, 3) << "the answers that did not fit count all the same";
    const QString text = err.Text();
    // Two answers failed to fit, yet one line is expected: the fault is reported once, not for
    // each answer.
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("disk is full"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(File())) << qPrintable(text);

    QFile::remove(filler);
    // This append gives the store its reason to try again. The two waiting answers must go in
    // before this one, as the comparison below is by order.
    store.Append(answers[3]);
    store.Flush();
    EXPECT_EQ(HistoryStore(Folder()).AllAnswers(), answers) << "written once there is room, in order";
}

TEST_F(HistoryFaultTest, LockedFileWaitsInMemoryUntilItIsFree)
{
    const std::vector<Answer> answers = SomeAnswers(4);
    Store(Folder(), {answers[0]});
    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    HistoryStore store(Folder());
    store.Append(answers[1]);
    store.Append(answers[2]);
    // Waits for the attempts against the lock to finish; otherwise the text could be read before
    // the line about the lock was printed.
    store.Flush();
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("locked by another program"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(File())) << qPrintable(text);

    // The end of its input tells the holder to let go and quit. Waiting for the process to finish
    // makes sure the lock is gone before the next append.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    store.Append(answers[3]);
    EXPECT_EQ(store.AllAnswers(), answers) << "written once the file is free, in order";
}

// The progress window follows each Judge: a locked file must not hold the game while it reads.
TEST_F(HistoryFaultTest, LatestFiguresDoNotWaitForALockedFile)
{
    Store(Folder(), SomeAnswers(2));
    const QString setting = dir.filePath(QStringLiteral("velmora.conf"));
    HistorySetting(setting).SetKeep(true);
    AnswerRecorder recorder;
    ProgressKeeper keeper(recorder, Folder(), setting);
    // The spy has to be connected before the first figures are asked for, since that request
    // starts the read whose signal is awaited below.
    QSignalSpy read(&keeper, &ProgressKeeper::HistoryRead);
    EXPECT_FALSE(keeper.LatestHistorySummary()) << "the first read is under way";
    ASSERT_TRUE(read.wait(20000));
    EXPECT_EQ(keeper.LatestHistorySummary()->answers, 2);
    read.clear();

    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    QuizState quiz;
    quiz.m_nQuestionNote = 60;
    quiz.m_nSelectedNote = 62;
    recorder.QuestionStarted();
    recorder.Judged(quiz, Moment{1'798'893'310'250, 540, 0});
    recorder.QuestionStarted();  // Change: the answer is stored
    EXPECT_EQ(keeper.LatestHistorySummary()->answers, 2) << "the figures held, not a read behind the lock";
    // If the call had waited for the lock to go away, the holder would have ended by now; its
    // still running shows that the figures were returned without waiting.
    EXPECT_EQ(holder.state(), QProcess::Running) << "the call came back while the file was still locked";
    keeper.Store()->Flush();  // the read behind the lock is over
    // Results that a background read has posted to this thread are delivered here, so a wrong
    // figure from the failed read would show in the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(keeper.LatestHistorySummary()->answers, 2) << "not this run's answer alone";
    EXPECT_EQ(keeper.UnkeptAnswers(), 1) << "the answer waiting is named";

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    // Two stored answers and the one just judged make 3. The wait keeps running the event loop
    // while it polls, which lets the finished read arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.LatestHistorySummary()->answers == 3; }, 20000))
        << "the new figures once read";
    EXPECT_EQ(keeper.UnkeptAnswers(), 0) << "written by a read's try, before any later answer";
}

// The drill's first weights come from the stored answers: a locked file holds neither a Change
// nor the event loop, and the stored answers weigh in once it is free.
TEST_F(HistoryFaultTest, DrillWeightsDoNotWaitForALockedFile)
{
    Answer wrong;
    wrong.questionNote = 67;
    wrong.answeredNote = 68;
    // Thirty wrong answers to note 67 put all the weight on one pitch class: 67 modulo 12 is 7,
    // the index checked at the end.
    Store(Folder(), std::vector<Answer>(30, wrong));
    const QString setting = dir.filePath(QStringLiteral("velmora.conf"));
    HistorySetting(setting).SetKeep(true);
    AnswerRecorder recorder;
    ProgressKeeper keeper(recorder, Folder(), setting);
    QSignalSpy read(&keeper, &ProgressKeeper::DrillWeightsRead);
    keeper.SetDrill(true);

    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    EXPECT_FALSE(keeper.NextDrawWeights().has_value()) << "the uniform draw while the file is locked";
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(100);
    // Past SQLite's busy time-out: the first read behind the lock is over, and another is due.
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 35; }, 20000));
    EXPECT_EQ(holder.state(), QProcess::Running);
    EXPECT_EQ(read.count(), 0) << "no weights from the part of the history the lock let through";
    EXPECT_FALSE(keeper.NextDrawWeights().has_value());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(read.wait(20000));
    const auto weights = keeper.NextDrawWeights();
    ASSERT_TRUE(weights.has_value());
    // NoteWeight gets 30 and 30 because every stored answer to this note was wrong. An equal
    // weight means that the whole stored history was counted once the lock was gone.
    EXPECT_DOUBLE_EQ((*weights)[7], NoteWeight(30, 30));
}

// The trainer's page reads the trials with those figures: a locked file holds it no more than them,
// and trials read whole stay rather than this run's alone.
TEST_F(HistoryFaultTest, LatestTrainerTrialsDoNotWaitForALockedFile)
{
    std::vector<Answer> kept;
    for (int i = 0; i < 3; ++i) {
        Answer trial;
        trial.mode = TrialMode::Trainer;
        trial.questionNote = 54;
        trial.answeredNote = 66;
        trial.level = 1;
        trial.sessionId = 1'798'000'000'000;
        // The three trials share a session and lie 5 seconds apart: offsets 0, 5000 and 10000 ms.
        trial.utcMs = 1'798'000'000'000 + i * 5000;
        kept.push_back(trial);
    }
    Store(Folder(), kept);
    const QString setting = dir.filePath(QStringLiteral("velmora.conf"));
    HistorySetting(setting).SetKeep(true);
    AnswerRecorder recorder;
    ProgressKeeper keeper(recorder, Folder(), setting);
    QSignalSpy read(&keeper, &ProgressKeeper::HistoryRead);
    EXPECT_FALSE(keeper.LatestTrainerAnswers()) << "the first read is under way";
    ASSERT_TRUE(read.wait(20000));
    EXPECT_EQ(keeper.LatestTrainerAnswers()->size(), 3u);

    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    // This trial equals the first stored one in every field, its time included. The count of 4 at
    // the end therefore also shows that equal trials are not merged into one.
    keeper.AddTrainerAnswer(kept.front());
    EXPECT_EQ(keeper.LatestTrainerAnswers()->size(), 3u) << "the trials held, not a read behind the lock";
    EXPECT_EQ(holder.state(), QProcess::Running) << "the call came back while the file was still locked";
    keeper.Store()->Flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(keeper.LatestTrainerAnswers()->size(), 3u) << "not this run's trial alone";

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.LatestTrainerAnswers()->size() == 4u; }, 20000))
        << "the new trial once read";
}

// Here the file is opened first and locked afterwards, and the lock is kept until the store has
// closed. The last try to write thus fails too, and the second line has to name the answer that
// was not stored.
TEST_F(HistoryFaultTest, AnswersStillWaitingAtTheEndAreNamedInALine)
{
    Store(Folder(), SomeAnswers(1));
    QProcess holder;
    StderrCapture err;
    {
        HistoryStore store(Folder());
        EXPECT_EQ(store.Summary().answers, 1);  // the file is open
        ASSERT_TRUE(HoldLocked(holder, File()));
        store.Append(SomeAnswers(2)[1]);
    }
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("the history file ") + File() +
                              QStringLiteral(" did not take 1 of this run's answers")))
        << qPrintable(text);
}

// Both stores stay open on one file and take turns, so their writes compete for SQLite's lock.
// That waiting must be silent, and 60 answers from each must give 120.
TEST_F(HistoryFaultTest, TwoGamesWritingAtOnceLoseNothing)
{
    const std::vector<Answer> first = SomeAnswers(60, 1);
    const std::vector<Answer> second = SomeAnswers(60, 2);
    StderrCapture err;
    {
        HistoryStore a(Folder());
        HistoryStore b(Folder());
        for (std::size_t i = 0; i < first.size(); ++i) {
            a.Append(first[i]);
            b.Append(second[i]);
        }
    }
    EXPECT_EQ(VelmoraLines(err.Text()), 0) << qPrintable(err.Text());
    EXPECT_EQ(HistoryStore(Folder()).Summary().answers, 120);
}

struct FolderCase {
    const char* name;
    // Makes the history folder impossible to create; false when it cannot be arranged here.
    std::function<bool(const QString& base, QString& folder, std::optional<Scratch>& scratch)> arrange;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class FolderFaultTest : public HistoryFaultTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(FolderFaultTest, OneLineAndTheHistoryStaysInMemory)
{
    QString folder;
    // Declared before the store so that it is destroyed after it: the fault stays in place while
    // the store closes. It is optional because only one of the cases needs a file system of its
    // own.
    std::optional<Scratch> scratch;
    if (!GetParam().arrange(dir.path(), folder, scratch))
        GTEST_SKIP() << "cannot arrange this here";
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    StderrCapture err;
    {
        HistoryStore store(folder);
        store.Append(SomeAnswers(2)[0]);
        store.Append(SomeAnswers(2)[1]);
        EXPECT_EQ(store.Summary().answers, 2);
        EXPECT_TRUE(store.InMemory());
    }
    const QString text = err.Text();
    // One line tells that the folder cannot be created, the other how many answers were lost to
    // memory at the end; both are expected once the store has closed.
    EXPECT_EQ(VelmoraLines(text), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("cannot create the history folder ") + folder)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("2 of this run's answers were kept in memory only"))) << qPrintable(text);
    // The same entries before and after show that nothing was created directly in the base folder
    // as a substitute.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

INSTANTIATE_TEST_SUITE_P(Homes, FolderFaultTest,
                         testing::Values(FolderCase{"HomeIsAFile",
                                                    [](const QString& base, QString& folder, std::optional<Scratch>&) {
                                                        // A path cannot lead through a regular file, so
                                                        // creating the folder fails whatever rights the user
                                                        // has, root included.
                                                        WriteAll(base + QStringLiteral("/home"), "not a folder");
                                                        folder = base + QStringLiteral("/home/.local/share/velmora");
                                                        return true;
                                                    }},
                                         FolderCase{
                                             "HomeReadOnly",
                                             [](const QString& base, QString& folder, std::optional<Scratch>& scratch) {
                                                 scratch.emplace(base + QStringLiteral("/home"));
                                                 folder = base + QStringLiteral("/home/.local/share/velmora");
                                                 // False when root has no working mount, since root
                                                 // ignores file modes; the test then skips.
                                                 return scratch->MakeReadOnly();
                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The export of a kept history, as the window asks for it.
class ExportFaultTest : public HistoryFaultTest {
protected:
    // The setting is written before a test body builds its keeper, so the keeper starts with
    // keeping switched on.
    ExportFaultTest() { HistorySetting(Setting()).SetKeep(true); }
    QString Setting() const { return dir.filePath(QStringLiteral("velmora.conf")); }
    QString Backup() const { return dir.filePath(QStringLiteral("backup.csv")); }
    // Turns the export's callback into a plain return value: Outcome supplies the callback and
    // hands back what it was called with, so a test can check one export after another.
    HistoryOutcome Export(ProgressKeeper& keeper, const QString& target)
    {
        return Outcome([&](auto done) { keeper.ExportCsv(target, done); });
    }
    // Belongs to the fixture and so outlives the keepers, which are local to the test bodies and
    // are given a reference to it.
    AnswerRecorder recorder;
};

struct LockCase {
    const char* name;
    bool openFirst;  // the game read the history before the other program locked it
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

class LockedExportTest : public ExportFaultTest, public testing::WithParamInterface<LockCase> {};

// Covers a lock met when the file is first opened and one met on a file already read. In both
// cases a failed export must keep the old backup, and the same keeper must succeed after the lock
// is gone.
TEST_P(LockedExportTest, FailsAndLeavesTheTargetAsItWas)
{
    Store(Folder(), SomeAnswers(50));
    WriteAll(Backup(), "the old backup\n");
    ProgressKeeper keeper(recorder, Folder(), Setting());
    if (GetParam().openFirst) {
        // This read waits for the figures, so the history is certainly open before the lock is
        // taken. The other case skips it and meets the lock on its first read.
        EXPECT_EQ(keeper.HistorySummary().answers, 50);
    }
    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    const HistoryOutcome outcome = Export(keeper, Backup());
    EXPECT_EQ(outcome.failure, HistoryOutcome::Failure::Locked) << qPrintable(outcome.detail);
    EXPECT_EQ(ReadAll(Backup()), "the old backup\n");
    // The pattern also catches a temporary file whose name begins with that of the target.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("backup.csv*")}), QStringList{"backup.csv"})
        << "no temporary file is left";
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    const HistoryOutcome again = Export(keeper, Backup());
    EXPECT_TRUE(again.Ok()) << qPrintable(again.detail);
    EXPECT_EQ(again.rows, 50);
    // Fifty rows and one further line make 51 line breaks.
    EXPECT_EQ(QString::fromUtf8(ReadAll(Backup())).count(QLatin1Char('\n')), 51);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedExportTest,
                         testing::Values(LockCase{"LockedBeforeTheFirstRead", false},
                                         LockCase{"LockedAfterTheFirstRead", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage must be reported as a failure, not as a successful export of an empty history, and the
// detail must begin with the path the damaged file was moved to.
TEST_F(ExportFaultTest, ADamagedHistoryIsNoExportOfNothing)
{
    ScrambledPages(File());
    WriteAll(Backup(), "the old backup\n");
    ProgressKeeper keeper(recorder, Folder(), Setting());
    StderrCapture err;
    const HistoryOutcome outcome = Export(keeper, Backup());
    EXPECT_EQ(outcome.failure, HistoryOutcome::Failure::Damaged);
    EXPECT_TRUE(outcome.detail.startsWith(File() + QStringLiteral(".damaged-"))) << qPrintable(outcome.detail);
    EXPECT_EQ(ReadAll(Backup()), "the old backup\n");
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << "one line, whatever SQLite's words hold: " << qPrintable(text);
}

TEST_F(ExportFaultTest, TheHistoryFileItselfIsNoTarget)
{
    Store(Folder(), SomeAnswers(3));
    const QByteArray before = ReadAll(File());
    ProgressKeeper keeper(recorder, Folder(), Setting());
    EXPECT_EQ(Export(keeper, File()).failure, HistoryOutcome::Failure::IsTheHistory);
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    // The link has a different path but leads to the same file, so comparing the two paths as text
    // would not be enough to refuse it.
    ASSERT_EQ(symlink(qPrintable(File()), qPrintable(link)), 0);
    EXPECT_EQ(Export(keeper, link).failure, HistoryOutcome::Failure::IsTheHistory)
        << "nor the same file by another name";
    keeper.SetKeep(false);
    EXPECT_EQ(Export(keeper, File()).failure, HistoryOutcome::Failure::IsTheHistory) << "also while not kept";
    EXPECT_EQ(ReadAll(File()), before);
}

// Another game with the same HOME deletes the history while this one plays on.
TEST_F(HistoryFaultTest, AHistoryDeletedByAnotherGameIsOpenedAnew)
{
    const std::vector<Answer> answers = SomeAnswers(5);
    StderrCapture err;
    {
        HistoryStore b(Folder());
        b.Append(answers[0]);
        // Puts the first answer into the file before the other store deletes it; an answer still
        // waiting would survive the deletion and spoil the count below.
        b.Flush();
        {
            HistoryStore a(Folder());
            EXPECT_TRUE(Outcome([&a](auto done) { a.DeleteHistory(done); }).Ok());
        }
        ASSERT_FALSE(QFileInfo::exists(File()));
        // On Unix a deleted file stays writable for a program that still has it open. Writing on
        // through an old handle would raise no error and the answers would vanish with it, so the
        // store has to notice that the file is gone.
        for (std::size_t i = 1; i < answers.size(); ++i)
            b.Append(answers[i]);
        EXPECT_EQ(b.Summary().answers, 4) << "the deleted answer is gone, the later ones count";
    }
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 0) << qPrintable(text);
    const std::vector<Answer> expected(answers.begin() + 1, answers.end());
    EXPECT_EQ(HistoryStore(Folder()).AllAnswers(), expected) << "the later answers are in the new file";
}

TEST_F(HistoryFaultTest, AnswersOfAFileLockedFromTheStartGetTheirLastTry)
{
    const std::vector<Answer> answers = SomeAnswers(3);
    Store(Folder(), {answers[0]});
    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    {
        HistoryStore store(Folder());
        store.Append(answers[1]);
        store.Append(answers[2]);
        // Two and not three: the answer in the file cannot be read behind the lock, so only those
        // waiting are counted.
        EXPECT_EQ(store.Summary().answers, 2) << "the answers waiting count";
        holder.closeWriteChannel();
        // The lock must be gone before the block ends, because the store's closing is the last try
        // being tested; no later append starts another.
        ASSERT_TRUE(holder.waitForFinished(10000));
    }
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("locked by another program"))) << qPrintable(text);
    EXPECT_EQ(HistoryStore(Folder()).AllAnswers(), answers) << "written at the end, when the lock was gone";
}

// The counterpart of the test above: the holder is released only after the store has closed, so
// the last try fails as well and a second line names both answers.
TEST_F(HistoryFaultTest, AnswersOfAFileLockedToTheEndAreNamedInALine)
{
    Store(Folder(), SomeAnswers(1));
    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    {
        HistoryStore store(Folder());
        store.Append(SomeAnswers(3)[1]);
        store.Append(SomeAnswers(3)[2]);
    }
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("did not take 2 of this run's answers"))) << qPrintable(text);
}

TEST_F(HistoryFaultTest, FiguresOfAFileLockedFromTheStartHoldTheAnswersWaiting)
{
    Store(Folder(), SomeAnswers(2));
    const QString setting = dir.filePath(QStringLiteral("velmora.conf"));
    HistorySetting(setting).SetKeep(true);
    QProcess holder;
    ASSERT_TRUE(HoldLocked(holder, File()));
    StderrCapture err;
    AnswerRecorder recorder;
    ProgressKeeper keeper(recorder, Folder(), setting);
    QSignalSpy read(&keeper, &ProgressKeeper::HistoryRead);
    EXPECT_FALSE(keeper.LatestHistorySummary());
    QuizState quiz;
    quiz.m_nQuestionNote = 60;
    quiz.m_nSelectedNote = 62;
    for (int i = 0; i < 2; ++i) {
        // Starting a question stores the answer judged before it. The second round thus stores the
        // first answer, and EndQuestion after the loop stores the second.
        recorder.QuestionStarted();
        recorder.Judged(quiz, Moment{1'798'893'310'250, 540, 0});
    }
    recorder.EndQuestion();  // the game's end
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto figures = keeper.LatestHistorySummary();
            return figures && figures->answers == 2;
        },
        20000))
        << "this run's answers, while the file cannot be read";
    EXPECT_EQ(keeper.UnkeptAnswers(), 2);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto figures = keeper.LatestHistorySummary();
            // Two stored answers and two from this run make 4. The polling does not ask for a new
            // answer: the figures must come right by themselves after the lock is gone.
            return figures && figures->answers == 4;
        },
        20000))
        << "the whole history once it can be read";
    EXPECT_EQ(keeper.UnkeptAnswers(), 0);
}

// A file that is not this game's: SQLite's, but another program's tables.
TEST_F(HistoryFaultTest, AnotherProgramsDatabaseIsLeftAlone)
{
    QDir().mkpath(Folder());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(dir.filePath(QStringLiteral("other.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE contacts (name)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // The history path is a link to the other database. Moving it aside or starting a new file in
    // its place would change what is read through that path, so the comparison at the end catches
    // this as well as a write.
    ASSERT_EQ(symlink(qPrintable(dir.filePath(QStringLiteral("other.sqlite"))), qPrintable(File())), 0);
    const QByteArray before = ReadAll(File());
    StderrCapture err;
    {
        HistoryStore store(Folder());
        store.Append(SomeAnswers(1)[0]);
        EXPECT_TRUE(store.InMemory());
    }
    const QString text = err.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("another program's database"))) << qPrintable(text);
    EXPECT_EQ(ReadAll(File()), before);
}

// The file carries the expected version but holds no tables at all. Unlike a file with another
// program's tables, it is to be completed without a line on stderr and then used as usual.
TEST_F(HistoryFaultTest, AVersionOneFileWithoutItsTableGetsItAgain)
{
    QDir().mkpath(Folder());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(File());
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 1"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    StderrCapture err;
    {
        HistoryStore store(Folder());
        store.Append(SomeAnswers(2)[0]);
        store.Append(SomeAnswers(2)[1]);
        EXPECT_EQ(store.Summary().answers, 2);
    }
    EXPECT_EQ(VelmoraLines(err.Text()), 0) << qPrintable(err.Text());
    EXPECT_EQ(HistoryStore(Folder()).AllAnswers().size(), 2u);
}

}  // namespace

namespace {

// A full disk before the history's folder exists: the answers wait, and the folder is tried again.
TEST_F(HistoryFaultTest, AFullDiskBeforeTheFolderExistsIsTriedAgain)
{
    // The small file system is mounted a level above the history folder, so that the folder itself
    // does not exist yet and its creation is what fails.
    const QString disk = dir.filePath(QStringLiteral("disk"));
    // Room, once freed, for a new history: making its tables and indexes takes more than 64 KiB.
    Scratch scratch(disk, "size=128k,nr_inodes=8");
    if (!scratch.Mounted())
        GTEST_SKIP() << "a small file system needs root (mount)";
    const QString filler = disk + QStringLiteral("/filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    // The inodes go too, so not even an empty folder fits.
    for (int i = 0; QDir().mkdir(disk + QStringLiteral("/inode%1").arg(i)); ++i) {
    }
    const QString folder = disk + QStringLiteral("/share/velmora");
    const std::vector<Answer> answers = SomeAnswers(2);
    StderrCapture err;
    HistoryStore store(folder);
    store.Append(answers[0]);
    store.Flush();
    const QString text = err.Text();
    EXPECT_EQ(VelmoraLines(text), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("(the disk is full)"))) << qPrintable(text);

    // Both kinds of room must be given back: blocks for the database's pages, and inodes for the
    // two folders and the file. The loop below stops at the first number that was never created.
    QFile::remove(filler);
    for (int i = 0; QDir().rmdir(disk + QStringLiteral("/inode%1").arg(i)); ++i) {
    }
    // No answer was lost while the folder could not be made: this append brings a new try at
    // creating it, after which both answers are expected in order.
    store.Append(answers[1]);
    store.Flush();
    EXPECT_EQ(HistoryStore(folder).AllAnswers(), answers) << "written once there is room";
}

}  // namespace
