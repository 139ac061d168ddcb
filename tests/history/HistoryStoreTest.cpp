/*
 * Tests the path an answer takes from a judged question to disk and back out as figures, drill
 * weights or CSV. AnswerRecorder reports questions to ProgressKeeper, which holds this run's
 * answers in memory and passes them to HistoryStore when HistorySetting says to keep them. A
 * question counts once it has ended, by the next QuestionStarted() or by EndQuestion(), so many
 * tests depend on the exact order of those calls. Reads, exports and deletes report through
 * callbacks, which the tests wait for. Later tests cover the setting's file, its accepted values
 * and the default places taken from the environment.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <tuple>

#include "AnswerRecorder.h"
#include "AnswersCsv.h"
#include "HistorySetting.h"
#include "HistoryStore.h"
#include "HistoryTestSupport.h"
#include "ProgressKeeper.h"
#include "QuizState.h"

namespace {

// Returns -1 if the file can't be opened or queried, so a failure can't pass for a real version
// number. The block closes the connection before its name is removed, as Qt requires.
int UserVersion(const QString& file)
{
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            version = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return version;
}

class HistoryStoreTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // Two levels below the temporary folder, neither of which exists at first, so the store has to
    // create both.
    QString Folder() const { return dir.filePath(QStringLiteral("share/velmora")); }
};

// Building a store, asking its path and destroying it must leave no trace on disk. That lets a
// caller hold a store without deciding yet to keep a history.
TEST_F(HistoryStoreTest, OpensNothingUntilNeeded)
{
    {
        HistoryStore store(Folder());
        EXPECT_EQ(store.FilePath(), Folder() + QStringLiteral("/history.sqlite"));
    }
    EXPECT_FALSE(QFileInfo::exists(Folder()));
}

TEST_F(HistoryStoreTest, KeepsAnswersAcrossRunsWithTheirJudgeCounts)
{
    const std::vector<Answer> answers = SomeAnswers(50);
    {
        HistoryStore store(Folder());
        for (const Answer& a : answers)
            store.Append(a);
    }
    // The first store was destroyed without a Flush(), so this also checks that its end writes out
    // the answers still waiting.
    HistoryStore again(Folder());
    EXPECT_EQ(again.AllAnswers(), answers);
    EXPECT_FALSE(again.InMemory());
    EXPECT_EQ(UserVersion(again.FilePath()), 2);
}

// The history's aggregate queries give what the pure functions give over the same answers.
TEST_F(HistoryStoreTest, SummaryInSqlMatchesTheListsSummary)
{
    for (const int count : {1, 2, 301, 1000}) {
        // A fresh folder for each count, or the answers of the earlier rounds would be added to
        // this one's.
        QTemporaryDir each;
        std::vector<Answer> answers = SomeAnswers(count, static_cast<unsigned>(count));
        // Keys counted on some (the share right without trying keys), trainer trials among them
        // (in none of the game's figures).
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // The remainders mix the values: i = 0, 3, 6, 9 give 0, 3, 2, 1 keys, and the indices
            // between stay uncounted.
            if (i % 3 == 0)
                answers[i].keysSounded = static_cast<std::int32_t>(i % 4);
            // Index 6 becomes a Test trial, 13 a Trainer trial, 20 a Test trial again. With 1 or 2
            // answers there is none, which covers a history of game answers alone.
            if (i % 7 == 6)
                answers[i].mode = i % 2 ? TrialMode::Trainer : TrialMode::Test;
        }
        HistoryStore store(each.path());
        for (const Answer& a : answers)
            store.Append(a);
        EXPECT_EQ(store.Summary(), Summarize(answers)) << count << " answers";
    }
}

TEST_F(HistoryStoreTest, RecentAnswersAreTheLastOfEachNoteInTheOrderMade)
{
    std::vector<Answer> answers = SomeAnswers(400);
    // The clock runs backwards: the order made, not the clock, decides which are the last.
    for (std::size_t i = 0; i < answers.size(); ++i)
        answers[i].utcMs = 1'800'000'000'000 - static_cast<std::int64_t>(i) * 1000;
    HistoryStore store(Folder());
    for (const Answer& a : answers)
        store.Append(a);
    // Builds the expected list without the store: walk back from the newest answer, keep up to
    // five for each note, and insert at the front so the list ends up oldest first.
    std::vector<Answer> expected;
    std::array<int, NOTE_COUNT> seen{};
    for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
        // The old value is compared and then raised, so 0 to 4 pass, which is five answers, and
        // older ones of that note are skipped.
        if (seen[static_cast<std::size_t>(NoteIndex(it->questionNote))]++ < 5)
            expected.insert(expected.begin(), *it);
    }
    std::optional<std::vector<Answer>> recent;
    store.ReadRecentAnswers(5, [&recent](const std::vector<Answer>& answers, bool complete) {
        EXPECT_TRUE(complete);
        recent = answers;
    });
    // The callback needs the event loop, which qWaitFor() runs. `recent` must outlive the call, as
    // the lambda holds a reference to it.
    ASSERT_TRUE(QTest::qWaitFor([&recent] { return recent.has_value(); }, 60000));
    EXPECT_EQ(*recent, expected);
}

TEST_F(HistoryStoreTest, DeleteRemovesTheFileAndItsFolder)
{
    HistoryStore store(Folder());
    store.Append(SomeAnswers(1)[0]);
    // Appended answers need not be on disk when Append() returns, so the check for the file has to
    // wait for the flush.
    store.Flush();
    ASSERT_TRUE(QFileInfo::exists(store.FilePath()));
    EXPECT_TRUE(Outcome([&store](auto done) { store.DeleteHistory(done); }).Ok());
    EXPECT_FALSE(QFileInfo::exists(Folder()));
    EXPECT_EQ(store.Summary().answers, 0);
    // The same store object must be usable after deleting, and must create the folder and file
    // anew.
    store.Append(SomeAnswers(1)[0]);
    EXPECT_EQ(store.Summary().answers, 1) << "a new history begins after deleting";
}

// One answer and the exact line the export must write for it.
struct CsvCase {
    // Becomes part of the test's name, so GoogleTest accepts only letters, digits and underscores
    // here, and no duplicates.
    const char* name;
    Answer answer;
    const char* row;
};

// GoogleTest finds this by argument type and prints the case's name. Without it a failure would
// show the struct's raw bytes.
void PrintTo(const CsvCase& c, std::ostream* os)
{
    *os << c.name;
}

class CsvRowTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvRowTest, HoldsTheColumnsWithAnIsoTime)
{
    EXPECT_EQ(AnswerCsvRow(GetParam().answer), QString::fromUtf8(GetParam().row));
}

// Fixes the programs at 40 and 0 and the judge count at 2, so these show up in every expected row
// and only the arguments differ.
Answer CsvAnswer(int asked, int answered, std::optional<std::int64_t> ms, std::int64_t utcMs, std::int32_t offset)
{
    Answer a;
    a.questionNote = static_cast<std::uint8_t>(asked);
    a.answeredNote = static_cast<std::uint8_t>(answered);
    a.questionProgram = 40;
    a.keyboardProgram = 0;
    a.judgeCount = 2;
    a.answerMs = ms;
    a.utcMs = utcMs;
    a.utcOffsetMinutes = offset;
    return a;
}

Answer Counted(Answer a, std::int32_t keys, std::int32_t plays)
{
    a.keysSounded = keys;
    a.playsBeforeJudge = plays;
    return a;
}

// Turns a game answer into a late test trial, filling the columns a game answer leaves empty. The
// argument is a copy, so the caller's answer stays as it was.
Answer Trial(Answer a)
{
    a.mode = TrialMode::Test;
    a.octave = 3;
    a.onsetMs = 4100;
    a.withinWindow = false;
    a.level = 5;
    a.sessionId = 1'798'000'000'000;
    return a;
}

// The time is local with its offset: 12:35 UTC plus 540 minutes is 21:35+09:00, minus 300 is
// 07:35-05:00. The error is answered minus asked, so 60 answered with 62 gives 2, and 65 with 63
// gives -2. A missing answer time leaves its field empty, while 0 ms is written as 0. Trials
// compare without the octave: 59 answered with 71 is correct with error 0. An answered note of 255
// stands for no answer and gets no name, is not correct and has error 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, CsvRowTest,
    testing::Values(
        // 2027-01-02T12:35:10.250Z
        CsvCase{"Tokyo", CsvAnswer(60, 62, 1500, 1'798'893'310'250, 540),
                "2027-01-02T21:35:10.250+09:00,60,62,40,0,0,2,2,1500,0,,,,,,,,ド,レ"},
        CsvCase{"NewYorkRightNoTime", CsvAnswer(72, 72, std::nullopt, 1'798'893'310'250, -300),
                "2027-01-02T07:35:10.250-05:00,72,72,40,0,1,0,2,,0,,,,,,,,上のド,上のド"},
        CsvCase{"Utc", CsvAnswer(65, 63, 0, 0, 0),
                "1970-01-01T00:00:00.000+00:00,65,63,40,0,0,-2,2,0,0,,,,,,,,ファ,レ#"},
        CsvCase{"KeysAndPlaysCounted", Counted(CsvAnswer(65, 65, 800, 0, 0), 3, 2),
                "1970-01-01T00:00:00.000+00:00,65,65,40,0,1,0,2,800,0,,,,,,3,2,ファ,ファ"},
        // A test trial on B3 answered with the B key an octave up, late.
        CsvCase{"TrainerTrialLate", Trial(CsvAnswer(59, 71, std::nullopt, 0, 0)),
                "1970-01-01T00:00:00.000+00:00,59,71,40,0,1,0,2,,2,3,4100,0,5,1798000000000,,,シ,シ"},
        // The trainer's C in the picture's upper octave is a C like any other.
        CsvCase{"TrainerTrialOnTheUpperC", Trial(CsvAnswer(72, 72, std::nullopt, 0, 0)),
                "1970-01-01T00:00:00.000+00:00,72,72,40,0,1,0,2,,2,3,4100,0,5,1798000000000,,,ド,ド"},
        CsvCase{"TrainerTrialUnanswered", Trial(CsvAnswer(59, 255, std::nullopt, 0, 0)),
                "1970-01-01T00:00:00.000+00:00,59,255,40,0,0,0,2,,2,3,4100,0,5,1798000000000,,,シ,"}),
    [](const auto& info) { return std::string(info.param.name); });

// Spells the header out in full, because the other tests compare with AnswersCsvHeader() itself
// and would miss a renamed or moved column.
TEST(AnswersCsv, HeaderNamesTheColumns)
{
    EXPECT_EQ(AnswersCsvHeader(), QStringLiteral("answered_at,question_note,answered_note,question_program,"
                                                 "keyboard_program,correct,error_semitones,judge_count,answer_ms,"
                                                 "mode,octave,onset_ms,within_window,level,session_id,keys_sounded,"
                                                 "plays_before_judge,question_name,answered_name"));
}

// The keeper over a real recorder: what is written depends on the one setting.
class ProgressKeeperTest : public testing::Test {
protected:
    // Asks and judges one question and leaves it open. QuestionStarted() also ends the question
    // before, so two calls in a row give one ended answer and one open. Inside this fixture the
    // name hides the Answer type, which is why the tests write ::Answer.
    void Answer(int asked, int answered)
    {
        quiz.m_nQuestionNote = static_cast<std::uint8_t>(asked);
        quiz.m_nSelectedNote = static_cast<std::uint8_t>(answered);
        recorder.QuestionStarted();
        recorder.Judged(quiz, Moment{1'798'893'310'250, 540, 0});
    }
    QString HistoryFolder() const { return dir.filePath(QStringLiteral("data/velmora")); }
    QString SettingFile() const { return dir.filePath(QStringLiteral("config/velmora/velmora.conf")); }
    // Lists the top level only. That is enough to prove nothing was written, since both the data
    // and the config folder would appear there. Hidden entries are included so a dot file can't
    // slip through.
    QStringList Everything() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    QuizState quiz;
    // Outlives the keeper that each test creates on top of it, as a fixture member is destroyed
    // after the test body's locals.
    AnswerRecorder recorder;
};

TEST_F(ProgressKeeperTest, KeepingOffWritesNothing)
{
    {
        ProgressKeeper keeper(recorder, HistoryFolder(), SettingFile());
        EXPECT_FALSE(keeper.Keep());
        Answer(60, 60);
        Answer(60, 62);
        // Ends the second question. The first was ended by the second one's start, which makes the
        // two answers expected below.
        recorder.EndQuestion();
        keeper.SetDrill(true);
        EXPECT_TRUE(keeper.NextDrawWeights().has_value());
        EXPECT_EQ(keeper.HistorySummary().answers, 2) << "this run's answers, from memory";
        // Deleting must succeed even though there is no file to delete.
        EXPECT_TRUE(Outcome([&keeper](auto done) { keeper.DeleteHistory(done); }).Ok());
    }
    // Checked after the keeper is gone, so anything written while it shuts down would be caught
    // too.
    EXPECT_EQ(Everything(), QStringList());
}

TEST_F(ProgressKeeperTest, KeepingOnStoresThisRunsAnswersAndLaterOnes)
{
    int answered = 0;
    {
        ProgressKeeper keeper(recorder, HistoryFolder(), SettingFile());
        QObject::connect(&keeper, &ProgressKeeper::Answered, [&answered] { ++answered; });
        Answer(60, 60);
        // The first question is still open at this point, and it must be stored all the same once
        // the next one ends it.
        keeper.SetKeep(true);
        Answer(61, 63);
        quiz.m_nSelectedNote = 61;
        recorder.Judged(quiz, Moment{});  // judged again: the count goes up
        recorder.EndQuestion();           // the game's end
        // Counts both questions: the first ended when the second started, the second by
        // EndQuestion().
        EXPECT_EQ(keeper.HistorySummary().answers, 2);
    }
    EXPECT_EQ(answered, 2) << "once for each question that ended";
    EXPECT_TRUE(HistorySetting(SettingFile()).Keep());
    HistoryStore store(HistoryFolder());
    const std::vector<::Answer> stored = store.AllAnswers();
    ASSERT_EQ(stored.size(), 2u);
    // Still 63, the first Judge's answer. The second Judge with 61 raised only the count.
    EXPECT_EQ(stored[1].answeredNote, 63);
    EXPECT_EQ(stored[1].judgeCount, 2);

    // A new recorder and keeper over the same places play the part of the next run: its session
    // starts empty while the history still holds both answers.
    AnswerRecorder nextRun;
    ProgressKeeper keeper(nextRun, HistoryFolder(), SettingFile());
    EXPECT_TRUE(keeper.Keep());
    EXPECT_EQ(keeper.SessionSummary().answers, 0);
    EXPECT_EQ(keeper.HistorySummary().answers, 2);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const HistoryOutcome exported = Outcome([&](auto done) { keeper.ExportCsv(csv, done); });
    ASSERT_TRUE(exported.Ok()) << qPrintable(exported.detail);
    EXPECT_EQ(exported.rows, 2);
    const QStringList lines = QString::fromUtf8(ReadAll(csv)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header and two answers, so the second answer is lines[2].
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], AnswersCsvHeader());
    EXPECT_EQ(lines[2], AnswerCsvRow(stored[1]));
}

TEST_F(ProgressKeeperTest, TurningKeepingOnAgainStoresEachAnswerOnce)
{
    ProgressKeeper keeper(recorder, HistoryFolder(), SettingFile());
    keeper.SetKeep(true);
    Answer(60, 60);
    // Question 60 is still open when keeping goes off, and it ends while nothing is being kept.
    keeper.SetKeep(false);
    Answer(61, 61);
    quiz.m_nSelectedNote = 62;
    recorder.Judged(quiz, Moment{});  // judged again while not kept
    recorder.QuestionStarted();       // Change
    // Stores what this run has not stored yet. Turning keeping off and on once more must find
    // nothing left to add, so the count stays at two.
    keeper.SetKeep(true);
    keeper.SetKeep(false);
    keeper.SetKeep(true);
    const std::vector<::Answer> stored = keeper.Store()->AllAnswers();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].judgeCount, 2) << "stored as it stands when keeping was turned on";
    ASSERT_TRUE(Outcome([&keeper](auto done) { keeper.DeleteHistory(done); }).Ok());
    // The run's answers may still be in memory after deleting, so turning keeping on again must
    // not take them for unstored ones.
    keeper.SetKeep(false);
    keeper.SetKeep(true);
    EXPECT_EQ(keeper.HistorySummary().answers, 0) << "deleted answers do not come back";
}

TEST_F(ProgressKeeperTest, DrillWeightsComeFromTheStoredHistory)
{
    {
        // Fills the history first, in a block of its own, so these 30 wrong answers on note 67 are
        // written before the keeper opens the file.
        HistoryStore store(HistoryFolder());
        ::Answer wrong;
        wrong.questionNote = 67;
        wrong.answeredNote = 68;
        for (int i = 0; i < 30; ++i)
            store.Append(wrong);
    }
    // Written before the keeper is built, which then starts with keeping on, as a later run would.
    HistorySetting(SettingFile()).SetKeep(true);
    ProgressKeeper keeper(recorder, HistoryFolder(), SettingFile());
    // Connected before drill is turned on, so the signal that ends the read can't be missed.
    QSignalSpy read(&keeper, &ProgressKeeper::DrillWeightsRead);
    EXPECT_FALSE(keeper.NextDrawWeights().has_value()) << "off: the uniform draw";
    keeper.SetDrill(true);
    EXPECT_FALSE(keeper.NextDrawWeights().has_value()) << "the uniform draw until the stored answers come";
    // Ended after the read was asked for, so stored after it: added when the read comes.
    Answer(62, 62);
    recorder.EndQuestion();
    // Runs the event loop until the stored answers have come. Nothing above runs it, so the
    // weights are still absent up to here.
    ASSERT_TRUE(read.wait(20000));
    const auto weights = keeper.NextDrawWeights();
    ASSERT_TRUE(weights.has_value());
    // The index is the note minus 60: 67 is 7, with 30 answers and 30 wrong. Note 62 is index 2,
    // with the one right answer made during the read, and index 0 has no answers yet.
    EXPECT_DOUBLE_EQ((*weights)[7], NoteWeight(30, 30));
    EXPECT_DOUBLE_EQ((*weights)[2], NoteWeight(1, 0));
    EXPECT_DOUBLE_EQ((*weights)[0], NoteWeight(0, 0));
    Answer(60, 60);
    EXPECT_DOUBLE_EQ((*keeper.NextDrawWeights())[0], NoteWeight(0, 0)) << "the question is still open";
    recorder.EndQuestion();  // the Change, before it draws
    EXPECT_DOUBLE_EQ((*keeper.NextDrawWeights())[0], NoteWeight(1, 0)) << "an ended question counts at once";
    EXPECT_EQ(read.count(), 1) << "read once";
}

// A wrong first Judge must not show which note was asked while the verdict says only higher or
// lower: no figure moves until the question ends.
TEST_F(ProgressKeeperTest, AnOpenQuestionChangesNoFigure)
{
    // Judges one question twice and compares every figure before and after it ends. Showing 62 as
    // wrong for 60 too early would give the asked note away.
    ProgressKeeper keeper(recorder, HistoryFolder(), SettingFile());
    keeper.SetKeep(true);
    int answered = 0;
    QObject::connect(&keeper, &ProgressKeeper::Answered, [&answered] { ++answered; });
    Answer(60, 62);
    quiz.m_nSelectedNote = 61;
    recorder.Judged(quiz, Moment{});
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(keeper.SessionSummary(), ProgressSummary{});
    EXPECT_EQ(keeper.HistorySummary(), ProgressSummary{});

    recorder.QuestionStarted();  // Change
    EXPECT_EQ(answered, 1);
    const ProgressSummary session = keeper.SessionSummary();
    EXPECT_EQ(session.answers, 1);
    // Row 0 is the asked 60, column 2 the answered 62. The later 61 must not replace it, though it
    // raises the stored judge count to 2.
    EXPECT_EQ(session.confusion[0][2], 1) << "the first Judge's answer";
    EXPECT_EQ(keeper.HistorySummary().confusion, session.confusion);
    ASSERT_EQ(keeper.Store()->AllAnswers().size(), 1u);
    EXPECT_EQ(keeper.Store()->AllAnswers()[0].judgeCount, 2);
}

// The trainer's trials are kept as the game's answers are, by the same setting, apart from them.
TEST_F(ProgressKeeperTest, TrainerTrialsFollowTheSettingAndStayOutOfTheGamesFigures)
{
    ::Answer trial;
    trial.mode = TrialMode::Trainer;
    trial.questionNote = 54;
    trial.answeredNote = 66;
    trial.level = 1;
    trial.sessionId = 1'798'000'000'000;
    ProgressKeeper keeper(recorder, HistoryFolder(), SettingFile());
    keeper.AddTrainerAnswer(trial);
    // Kept as a lambda because the same read is made twice, once from memory with keeping off and
    // once after keeping was turned on.
    const auto read = [&keeper](auto done) { keeper.ReadTrainerAnswers(done); };
    EXPECT_EQ(TrainerAnswersRead(read), std::vector<::Answer>{trial}) << "this run's, from memory";
    EXPECT_EQ(Everything(), QStringList()) << "nothing written while not kept";
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    EXPECT_EQ(Outcome([&](auto done) { keeper.ExportCsv(csv, done); }).rows, 1) << "the export has it too";
    ASSERT_TRUE(QFile::remove(csv));
    keeper.SetKeep(true);
    // Adds an equal trial a second time. Both must come back, so equal trials are not merged as
    // duplicates.
    keeper.AddTrainerAnswer(trial);
    Answer(60, 60);
    recorder.EndQuestion();
    EXPECT_EQ(TrainerAnswersRead(read), std::vector<::Answer>(2, trial))
        << "both stored, the first once keeping was turned on";
    EXPECT_EQ(keeper.HistorySummary().answers, 1) << "the game's figures hold the game's answer only";
}

TEST(HistorySetting, ReadingCreatesNothingAndWritingOnlyOnChange)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velmora/velmora.conf"));
    HistorySetting setting(file);
    EXPECT_FALSE(setting.Keep());
    // Off is already the value, so nothing changes and neither the folder nor the file may appear.
    setting.SetKeep(false);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("velmora"))));
    setting.SetKeep(true);
    // Reads through a new object, which can know the value only from the file.
    EXPECT_TRUE(HistorySetting(file).Keep());
    setting.SetKeep(false);
    EXPECT_FALSE(HistorySetting(file).Keep());
}

TEST(HistorySetting, AWriteThatFailsIsOneLineAndHoldsForTheRun)
{
    QTemporaryDir dir;
    // A plain file named "config" makes it impossible to create the folder below it, so the write
    // fails whatever the user's permissions are.
    WriteAll(dir.filePath(QStringLiteral("config")), "a file where the folder should be");
    const QString file = dir.filePath(QStringLiteral("config/velmora/velmora.conf"));
    HistorySetting setting(file);
    StderrCapture err;
    setting.SetKeep(true);
    // A player who clicks the box again is not told again.
    setting.SetKeep(false);
    setting.SetKeep(true);
    const QString text = err.Text();
    EXPECT_EQ(text.count(QStringLiteral("velmora: ")), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(file)) << qPrintable(text);
    // The object keeps the player's choice for this run, while a new one reads off, as nothing
    // reached the disk.
    EXPECT_TRUE(setting.Keep());
    EXPECT_FALSE(HistorySetting(file).Keep());
}

}  // namespace

namespace {

// One text for the `keep` key, with the value it must give and whether a message is expected.
struct KeepCase {
    const char* value;
    bool keep;
    bool told;  // neither on nor off: a line says so
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << '"' << c.value << '"';
}

class KeepValueTest : public testing::TestWithParam<KeepCase> {};

// An unknown text must count as off, so that a typing error doesn't start a history the player
// didn't ask for.
TEST_P(KeepValueTest, IsOnOnlyForTheValuesThatSayOn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velmora.conf"));
    // Writes the file by hand, so the test also fixes the group and key names the setting reads.
    WriteAll(file, QByteArray("[history]\nkeep=") + GetParam().value + "\n");
    StderrCapture err;
    EXPECT_EQ(HistorySetting(file).Keep(), GetParam().keep);
    const QString text = err.Text();
    EXPECT_EQ(text.count(QStringLiteral("velmora: ")), GetParam().told ? 1 : 0) << qPrintable(text);
    if (GetParam().told) {
        EXPECT_TRUE(text.contains(file)) << qPrintable(text);
    }
}

// Case doesn't matter, as "Yes" and "OFF" show. An empty value is plain off, without a message,
// while "nein" and "maybe" are off with one.
INSTANTIATE_TEST_SUITE_P(Values, KeepValueTest,
                         testing::Values(KeepCase{"true", true, false}, KeepCase{"1", true, false},
                                         KeepCase{"Yes", true, false}, KeepCase{"on", true, false},
                                         KeepCase{"false", false, false}, KeepCase{"0", false, false},
                                         KeepCase{"no", false, false}, KeepCase{"OFF", false, false},
                                         KeepCase{"", false, false}, KeepCase{"nein", false, true},
                                         KeepCase{"maybe", false, true}));

TEST(HistorySetting, AGarbageFileIsRewrittenWithoutAWord)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("velmora.conf"));
    static const char garbage[] = "\x01\x02[[[not = an ini\n\xff\xfe";
    // The length is given because the bytes are not text, and the 1 taken off leaves out the
    // literal's closing null.
    WriteAll(file, QByteArray(garbage, sizeof garbage - 1));
    StderrCapture err;
    HistorySetting(file).SetKeep(true);
    EXPECT_EQ(err.Text(), QString());
    EXPECT_TRUE(HistorySetting(file).Keep());
}

// The environment of the places, set for one test and put back after it.
class PlacesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Saves whether each variable was set as well as its value, because qgetenv() gives an
        // empty array both for an unset and for an empty one.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            saved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
    }
    void TearDown() override
    {
        // A variable that was unset is removed again and not set to empty, so later tests in this
        // process see the environment as it was.
        for (const auto& [name, set, value] : saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    QTemporaryDir dir;
    std::vector<std::tuple<const char*, bool, QByteArray>> saved;
};

TEST_F(PlacesTest, FollowTheXdgRulesAndNeverMakeAHome)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    // The XDG rules call for absolute paths and have relative ones ignored, so the defaults under
    // HOME must be used.
    qputenv("XDG_DATA_HOME", "relative/data");
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(HistoryStore::DefaultFolder(), home + QStringLiteral("/.local/share/velmora")) << "relative is ignored";
    EXPECT_EQ(HistorySetting::DefaultFile(), home + QStringLiteral("/.config/velmora/velmora.conf"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    EXPECT_EQ(HistoryStore::DefaultFolder(), dir.filePath(QStringLiteral("data/velmora")));

    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // The three kinds of unusable home: not set, a relative path, and an absolute path to a folder
    // that doesn't exist.
    for (const QByteArray& unusable : {QByteArray(), QByteArray("relative"), QFile::encodeName(home + "/missing")}) {
        if (unusable.isEmpty())
            qunsetenv("HOME");
        else
            qputenv("HOME", unusable);
        // An empty path means there is no place to store to. A guessed folder would end up in the
        // working directory or create a home that isn't there.
        EXPECT_EQ(HistoryStore::DefaultFolder(), QString()) << unusable.constData();
        EXPECT_EQ(HistorySetting::DefaultFile(), QString()) << unusable.constData();
        StderrCapture err;
        {
            // Built without a folder, so it takes the default place. With none to be had it must
            // go on in memory and still count the answer.
            HistoryStore store;
            store.Append(SomeAnswers(1)[0]);
            EXPECT_TRUE(store.InMemory());
            EXPECT_EQ(store.Summary().answers, 1);
            HistorySetting setting;
            setting.SetKeep(true);
            EXPECT_TRUE(setting.Keep()) << "for this run";
        }
        const QString text = err.Text();
        // The capture is made anew in each round, so this counts the lines of one store and one
        // setting, not of all three rounds.
        EXPECT_EQ(text.count(QStringLiteral("velmora: ")), 3) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("set HOME to your home folder"))) << qPrintable(text);
    }
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/missing")));
    // The usable home from the first part must be empty as well, since asking for the default
    // places creates nothing.
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
}

}  // namespace
