// The trainer's page of the progress window with the real dialog, keeper, host and window: it comes
// only with the trainer's trials, shows the trainer's own figures, keeps the tests apart from the
// training and an open test's answers out of sight, and speaks the texts' language.
#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "HistoryStore.h"
#include "Language.h"
#include "ProgressHost.h"
#include "ProgressKeeper.h"
#include "ProgressWindow.h"
#include "RecordingSoundOutput.h"
#include "TestChart.h"
#include "TrainerTrial.h"
#include "VelmoraDlg.h"

namespace {

constexpr std::int64_t HOUR_MS = 3'600'000;
constexpr std::int64_t DAY_MS = 24 * HOUR_MS;
// 2027-01-04T10:00:00Z, kept at UTC+1.
constexpr std::int64_t MONDAY_MS = 20'822 * DAY_MS + 10 * HOUR_MS;
constexpr int PIANO = 0;
constexpr int VIOLIN = 40;

ProgressView* MakeWindow(ProgressSource& source, QWidget* dialog)
{
    return new ProgressWindow(source, dialog);
}

TrainerTrial Trial(int pitchClass, std::int64_t sessionId, int index, std::optional<int> answered,
                   std::int64_t answerMs, int level = 1, TrialMode mode = TrialMode::Trainer, int program = PIANO)
{
    TrainerTrial t;
    t.mode = mode;
    t.sessionId = sessionId;
    t.level = level;
    t.note = static_cast<std::uint8_t>(NoteOf(pitchClass, 3 + index % 3));
    t.program = program;
    if (answered) {
        t.answeredNote = static_cast<std::uint8_t>(NoteOf(*answered, 4));
        t.answerMs = answerMs;
    }
    t.windowMs = AnswerWindowMs(level);
    t.utcMs = sessionId + index * 5000;
    t.utcOffsetMinutes = 60;
    return t;
}

}  // namespace

class TrainerViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;
    std::unique_ptr<ProgressKeeper> m_keeper;
    std::unique_ptr<ProgressHost> m_host;
    std::optional<std::int64_t> m_open;

    QString HistoryFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    QString SettingFile() const { return m_dir->filePath(QStringLiteral("config/velmora.conf")); }
    QWidget* Window() { return m_host->View() ? m_host->View()->Widget() : nullptr; }
    template <class T>
    T* Find(const char* name)
    {
        return Window()->findChild<T*>(QLatin1String(name));
    }
    QTabWidget* Pages() { return Find<QTabWidget>("pages"); }
    // Whether the trainer's page can be chosen.
    bool TrainerShown() { return Pages() && Pages()->tabBar()->isVisible() && Pages()->isTabVisible(1); }
    QString Text(const char* name) { return Find<QLabel>(name)->text(); }
    QStringList Row(const char* table, int row)
    {
        auto* t = Find<QTableWidget>(table);
        QStringList cells;
        for (int column = 0; column < t->columnCount(); ++column)
            cells << (t->item(row, column) ? t->item(row, column)->text() : QString());
        return cells;
    }
    void Add(const TrainerTrial& trial) { m_keeper->AddTrainerAnswer(AnswerOfTrial(trial)); }
    void Add(const std::vector<TrainerTrial>& trials)
    {
        for (const TrainerTrial& t : trials)
            Add(t);
    }
    void OpenWindow()
    {
        m_host->Open();
        QVERIFY(Window());
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
    }
    void MakeHost()
    {
        m_host = std::make_unique<ProgressHost>(*m_keeper, m_dlg.get(), [](std::string&) { return &MakeWindow; });
        m_host->SetOpenSession([this] { return m_open; });
    }

    // Two sessions on two days with every answer right within the window pass level 1 (C and F♯);
    // a third, at level 2, asks A four times: three right after 1.5 s, one right but late. Then a
    // test of 36 trials on the violin, 12 of them right.
    static std::vector<TrainerTrial> Training()
    {
        std::vector<TrainerTrial> trials;
        for (const std::int64_t session : {MONDAY_MS, MONDAY_MS + DAY_MS}) {
            for (int i = 0; i < 40; ++i) {
                const int pc = i % 2 == 0 ? C : F_SHARP;
                trials.push_back(Trial(pc, session, i, pc, pc == C ? 800 : 1200));
            }
        }
        const std::int64_t third = MONDAY_MS + 2 * DAY_MS;
        for (int i = 0; i < 4; ++i)
            trials.push_back(Trial(9, third, i, 9, i == 3 ? 5000 : 1500, 2));
        return trials;
    }
    static constexpr std::int64_t TEST_MS = MONDAY_MS + 2 * DAY_MS + HOUR_MS;
    static std::vector<TrainerTrial> Test()
    {
        std::vector<TrainerTrial> trials;
        const int inPlay[] = {C, F_SHARP, 9};
        for (int i = 0; i < 36; ++i) {
            const int pc = inPlay[i % 3];
            trials.push_back(Trial(pc, TEST_MS, i, i < 12 ? pc : (pc + 1) % 12, 1500, 2, TrialMode::Test, VIOLIN));
        }
        return trials;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_sound = RecordingSoundOutput();
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound);
        m_keeper = std::make_unique<ProgressKeeper>(m_dlg->Recorder(), HistoryFolder(), SettingFile());
        m_open.reset();
        MakeHost();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup()
    {
        m_host.reset();
        m_keeper.reset();
        m_dlg.reset();
        m_dir.reset();
    }

    // With the trainer never used the window is the game's figures alone, as it was; the first
    // trial brings the trainer's page, and deleting the history takes it away again.
    void trainerPageComesWithTheFirstTrial()
    {
        OpenWindow();
        QVERIFY(!Pages());
        QCOMPARE(Window()->findChildren<QScrollArea*>().size(), 1);
        QCOMPARE(Window()->findChildren<QScrollArea*>().front()->parentWidget(), Window());
        QVERIFY(!Window()->findChild<QWidget*>(QStringLiteral("trainerViews")));
        Add(Trial(C, MONDAY_MS, 0, C, 900));
        QTRY_VERIFY(TrainerShown());
        QCOMPARE(Pages()->tabText(0), QStringLiteral("ゲーム(&G)"));
        QCOMPARE(Pages()->tabText(1), QStringLiteral("トレーナー(&T)"));
        QCOMPARE(Pages()->currentIndex(), 0);
        QVERIFY(Find<QLabel>("answerCount")->isVisible());

        m_keeper->SetKeep(true);
        bool deleted = false;
        m_keeper->DeleteHistory([&deleted](const HistoryOutcome&) { deleted = true; });
        QTRY_VERIFY(deleted);
        m_host->View()->Refresh();
        QTRY_VERIFY(!TrainerShown());
    }

    // Trials kept in an earlier run come from the file without the window waiting for it.
    void keptTrialsAreReadWithoutWaiting()
    {
        m_keeper->SetKeep(true);
        Add(Training());
        m_keeper->Store()->Flush();
        m_host.reset();
        m_keeper = std::make_unique<ProgressKeeper>(m_dlg->Recorder(), HistoryFolder(), SettingFile());
        MakeHost();
        OpenWindow();
        QVERIFY2(!TrainerShown(), "the file's trials are still being read");
        QTRY_VERIFY(TrainerShown());
        QCOMPARE(Text("trainerLevel"), QStringLiteral("レベル 2 (出題中の音: 3)"));
    }

    // The figures are the trainer's model's: first answers only, the late one not right, the
    // level passed at the second session's end.
    void showsTheTrainersFigures()
    {
        Add(Training());
        Add(Test());
        OpenWindow();
        QTRY_VERIFY(TrainerShown());
        Pages()->setCurrentIndex(1);
        QCOMPARE(Text("trainerLevel"), QStringLiteral("レベル 2 (出題中の音: 3)"));
        QCOMPARE(Text("trainerMastered"), QStringLiteral("12 音中 2 音を習得"));
        QCOMPARE(Text("trainerNext"), QStringLiteral("次に加わる音: レ#"));
        QCOMPARE(Find<QTableWidget>("trainerPitchClasses")->rowCount(), 3);
        QCOMPARE(Row("trainerPitchClasses", 0), (QStringList{"ド", "100% (20 回)", "0.80 秒"}));
        QCOMPARE(Row("trainerPitchClasses", 1), (QStringList{"ファ#", "100% (20 回)", "1.20 秒"}));
        QCOMPARE(Row("trainerPitchClasses", 2), (QStringList{"ラ", "75% (4 回)", "1.50 秒"}));
        // Training and tests apart, per instrument.
        QCOMPARE(Find<QTableWidget>("trainerTimbres")->rowCount(), 2);
        QCOMPARE(Row("trainerTimbres", 0), (QStringList{"生のグランドピアノ", "83 / 84 (99%)", "—"}));
        QCOMPARE(Row("trainerTimbres", 1), (QStringList{"バイオリン（ボーイング）", "—", "12 / 36 (33%)"}));
        QCOMPARE(Find<QWidget>("masteredChart")->accessibleDescription(),
                 QStringLiteral("2027-01-04: 0 音、2027-01-05: 2 音、2027-01-06: 2 音"));
    }

    // A test's result beside a guess among the twelve keys and a guess among the pitch classes it
    // asked, in a chart of the tests alone.
    void testsArePlottedAgainstChance()
    {
        Add(Training());
        Add(Test());
        // A later test at level 1's two pitch classes would not come; one at level 2 with 30 right.
        for (TrainerTrial t : Test()) {
            t.sessionId += 3 * DAY_MS;
            t.utcMs += 3 * DAY_MS;
            t.answeredNote = static_cast<std::uint8_t>(NoteOf(t.PitchClass(), 4));
            Add(t);
        }
        OpenWindow();
        QTRY_VERIFY(TrainerShown());
        auto* chart = Find<TestChart>("testChart");
        const QList<QPointF> results = chart->Results()->points();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0], QPointF(TEST_MS, 100.0 / 3));
        QCOMPARE(results[1], QPointF(TEST_MS + 3 * DAY_MS, 100.0));
        for (const QPointF& p : chart->ChanceOfTwelve()->points())
            QCOMPARE(p.y(), 100.0 / 12);
        QVERIFY(chart->ChanceOfTwelve()->points().front().x() < TEST_MS);
        QVERIFY(chart->ChanceOfTwelve()->points().back().x() > TEST_MS + 3 * DAY_MS);
        QCOMPARE(chart->ChanceInPlay()->points(),
                 (QList<QPointF>{{TEST_MS, 100.0 / 3}, {TEST_MS + 3 * DAY_MS, 100.0 / 3}}));
        QCOMPARE(
            chart->accessibleDescription(),
            QStringLiteral("2027-01-06: 12 / 36 正解 (33%)、当て推量なら 8% (12 音から) か 33% (出題中の 3 音から)、"
                           "2027-01-09: 36 / 36 正解 (100%)、当て推量なら 8% (12 音から) か 33% (出題中の 3 音から)"));
        // No training trial is plotted with the tests.
        QCOMPARE(Row("trainerTimbres", 1).last(), QStringLiteral("48 / 72 (67%)"));
    }

    // While a session runs its end is not judged, and a test shows none of its answers until it
    // ends: the figures would tell right from wrong where the test gives no feedback.
    void openSessionsMoveNoFigureTheyShouldNot()
    {
        std::vector<TrainerTrial> training = Training();
        training.resize(80);
        const std::int64_t second = MONDAY_MS + DAY_MS;
        m_open = second;
        Add(training);
        OpenWindow();
        QTRY_VERIFY(TrainerShown());
        QCOMPARE(Text("trainerLevel"), QStringLiteral("レベル 1 (出題中の音: 2)"));
        m_open.reset();
        m_host->SessionEnded();
        QCOMPARE(Text("trainerLevel"), QStringLiteral("レベル 2 (出題中の音: 3)"));

        m_open = TEST_MS;
        const std::vector<TrainerTrial> test = Test();
        Add(test.front());
        Add(test[20]);
        QCoreApplication::processEvents();
        QCOMPARE(Find<QWidget>("testChart")->accessibleDescription(), QStringLiteral("テストなし"));
        QCOMPARE(Find<QTableWidget>("trainerTimbres")->rowCount(), 1);
        m_open.reset();
        m_host->SessionEnded();
        QCOMPARE(Row("trainerTimbres", 1), (QStringList{"バイオリン（ボーイング）", "—", "1 / 2 (50%)"}));
    }

    // Every language's texts, the page within the window's width.
    void speaksTheTextsLanguage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("level");
        for (std::size_t row = 0; row < LanguageTable::Rows().size(); ++row) {
            static const std::map<std::string_view, std::pair<QString, QString>> expected = {
                {"ja", {"トレーナー(&T)", "レベル 2 (出題中の音: 3)"}},
                {"en", {"&Trainer", "Level 2 (3 notes in play)"}},
                {"de", {"&Trainer", "Stufe 2 (3 Töne im Spiel)"}},
                {"fr", {"Entr&aîneur", "Niveau 2 (3 notes en jeu)"}},
            };
            const std::string_view code = LanguageTable::Rows()[row].code;
            QTest::newRow(std::string(code).c_str())
                << static_cast<int>(row) << expected.at(code).first << expected.at(code).second;
        }
    }
    void speaksTheTextsLanguage()
    {
        QFETCH(int, row);
        QFETCH(QString, tab);
        QFETCH(QString, level);
        const Translation language(LanguageTable::Rows()[static_cast<std::size_t>(row)]);
        Add(Training());
        Add(Test());
        OpenWindow();
        QTRY_VERIFY(TrainerShown());
        QCOMPARE(Pages()->tabText(1), tab);
        QCOMPARE(Text("trainerLevel"), level);
        // Alt and a tab's letter goes to that tab, not to a control of the game's page.
        for (int page = 0; page < 2; ++page) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(Pages()->tabText(page));
            QVERIFY(!mnemonic.isEmpty());
            for (const QAbstractButton* button : Window()->findChildren<QAbstractButton*>())
                QVERIFY2(QKeySequence::mnemonic(button->text()) != mnemonic, qPrintable(button->text()));
        }
        // The page fits the window's width without a scroll bar, every column's text whole.
        Pages()->setCurrentIndex(1);
        auto* views = Find<QWidget>("trainerViews");
        QVERIFY2(views->minimumSizeHint().width() <= Window()->width(),
                 qPrintable(QString::number(views->minimumSizeHint().width())));
        for (const char* name : {"trainerPitchClasses", "trainerTimbres"}) {
            auto* table = Find<QTableWidget>(name);
            const int columns = table->horizontalHeader()->length();
            QVERIFY2(columns <= table->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(name).arg(columns).arg(table->viewport()->width())));
        }
    }
};

QTEST_MAIN(TrainerViewsTest)
#include "TrainerViewsTest.moc"
