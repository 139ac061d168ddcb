// The trainer's window on F3 over the real dialog: opening and closing it, a practice session run
// from it, and the figures and feedback it shows once a trial is final.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "HistoryLock.h"
#include "HistorySetting.h"
#include "HistoryStore.h"
#include "Language.h"
#include "PitchTable.h"
#include "ProgressKeeper.h"
#include "RecordingSoundOutput.h"
#include "TrainerHost.h"
#include "VelmoraDlg.h"

class TrainerWindowTest : public QObject {
    Q_OBJECT

    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;
    std::unique_ptr<TrainerHost> m_host;

    using Mode = DialogState::Mode;

    TrainerWindow* Window() { return m_host->Window(); }
    QString Text(const char* name) { return Window()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QPushButton* StartStop() { return Window()->findChild<QPushButton*>(QStringLiteral("startStop")); }
    QTableWidget* Figures() { return Window()->findChild<QTableWidget*>(QStringLiteral("pitchClassFigures")); }
    // The row of a pitch class's figures.
    int RowOf(const QString& name)
    {
        for (int row = 0; row < Figures()->rowCount(); ++row)
            if (Figures()->item(row, 0)->text() == name)
                return row;
        return -1;
    }
    void PressF3() { QTest::keyClick(m_dlg.get(), Qt::Key_F3); }
    QCheckBox* First(int pitchClass)
    {
        return Window()->findChild<QCheckBox*>(QStringLiteral("firstPitchClass%1").arg(pitchClass));
    }
    // The first pitch classes as the window's boxes show them, checked and enabled.
    QString Boxes()
    {
        QString shown;
        for (int pc = 0; pc < PITCH_CLASS_COUNT; ++pc)
            shown += First(pc)->isChecked() ? (First(pc)->isEnabled() ? u'x' : u'X')
                                            : (First(pc)->isEnabled() ? u'.' : u'-');
        return shown;
    }
    // Whether the pitch table marks the program ok on the level's every note, in all three octaves.
    static bool OkOnEveryNoteAsked(const TrialPlan& plan, const TrainerProgress& progress)
    {
        for (const int note : TrainerNotes(progress.InPlay()))
            if (PitchTable::ClassOf(plan.program, note) != PitchClass::Ok)
                return false;
        return true;
    }
    // A test block on C and F♯ with its first `right` trials right.
    static std::vector<TrainerTrial> TestBlock(int right)
    {
        std::vector<TrainerTrial> trials;
        for (int i = 0; i < TEST_TRIALS; ++i) {
            TrainerTrial trial;
            trial.mode = TrialMode::Test;
            trial.sessionId = 5;
            trial.note = i % 2 == 0 ? 60 : 66;
            trial.answeredNote = i < right ? trial.note : 61;
            trial.answerMs = 900;
            trial.utcMs = 5 + i;
            trials.push_back(trial);
        }
        return trials;
    }
    bool WaitFor(Mode mode)
    {
        return QTest::qWaitFor([&] { return m_dlg->State().Current() == mode; }, 8000);
    }

private slots:
    void init()
    {
        m_sound = RecordingSoundOutput();
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound);
        m_host = std::make_unique<TrainerHost>(*m_dlg, 7);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
    }
    void cleanup()
    {
        m_host.reset();
        m_dlg.reset();
    }

    // Nothing of the trainer exists until F3; F3 again closes it.
    void f3OpensAndClosesTheWindowBesideTheGame()
    {
        QVERIFY(!Window());
        PressF3();
        QVERIFY(Window());
        QTRY_VERIFY(Window()->isVisible());
        QCOMPARE(Window()->parentWidget(), m_dlg.get());
        QVERIFY2(!Window()->frameGeometry().intersects(m_dlg->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 over the dialog")
                                .arg(Window()->frameGeometry().top())
                                .arg(m_dlg->frameGeometry().bottom())));
        QCOMPARE(QApplication::activeWindow(), m_dlg.get());
        QCOMPARE(Text("level"), QStringLiteral("レベル 1（出題中の音: 2）"));
        QCOMPARE(Text("mastered"), QStringLiteral("12 音中 0 音を習得"));
        QCOMPARE(Text("next"), QStringLiteral("次に加わる音: ラ"));
        QCOMPARE(Figures()->rowCount(), 2);
        QCOMPARE(Figures()->item(RowOf(QStringLiteral("ド")), 1)->text(), QStringLiteral("—（0 回）"));
        QVERIFY(RowOf(QStringLiteral("ファ#")) >= 0);
        // Never asked, both weigh the same.
        QCOMPARE(Figures()->item(0, 3)->text(), QStringLiteral("50%"));
        PressF3();
        QVERIFY(!Window()->isVisible());
    }

    void windowEndsTheSession_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop button") << QStringLiteral("stop");
        QTest::newRow("F3") << QStringLiteral("F3");
        QTest::newRow("closing the window") << QStringLiteral("close");
        QTest::newRow("Esc in the dialog") << QStringLiteral("escape");
    }
    void windowEndsTheSession()
    {
        QFETCH(QString, how);
        PressF3();
        StartStop()->click();
        QCOMPARE(m_dlg->State().Current(), Mode::Masking);
        QCOMPARE(StartStop()->text(), QStringLiteral("練習をやめる(&S)"));
        if (how == QStringLiteral("stop"))
            StartStop()->click();
        else if (how == QStringLiteral("F3"))
            PressF3();
        else if (how == QStringLiteral("close"))
            Window()->close();
        else
            QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        QCOMPARE(m_dlg->State().Current(), Mode::Idle);
        QCOMPARE(StartStop()->text(), QStringLiteral("練習を始める(&S)"));
        QVERIFY(m_dlg->isVisible());
    }

    void answersAreShownOnceFinal_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << true;
        QTest::newRow("wrong") << false;
    }
    // The trial's figures move only at its answer; the feedback names the right note (and the
    // player's).
    void answersAreShownOnceFinal()
    {
        QFETCH(bool, right);
        PressF3();
        StartStop()->click();
        QVERIFY(WaitFor(Mode::AnswerWindow));
        const TrialPlan plan = m_dlg->Practice().Plan();
        QCOMPARE(plan.level, 1);
        QVERIFY(plan.pitchClass == 0 || plan.pitchClass == 6);
        QCOMPARE(plan.program, 0);
        const QString asked = plan.pitchClass == 0 ? QStringLiteral("ド") : QStringLiteral("ファ#");
        QCOMPARE(Figures()->item(RowOf(asked), 1)->text(), QStringLiteral("—（0 回）"));
        // A MIDI key of another octave answers by its pitch class.
        const int pitchClass = right ? plan.pitchClass : 2;
        m_dlg->KeyDown(static_cast<std::uint8_t>(84 + pitchClass), 100);
        m_dlg->KeyUp(static_cast<std::uint8_t>(84 + pitchClass));
        QCOMPARE(Figures()->item(RowOf(asked), 1)->text(),
                 right ? QStringLiteral("100%（1 回）") : QStringLiteral("0%（1 回）"));
        QCOMPARE(Text("feedback"), right ? QStringLiteral("正解！ %1").arg(asked)
                                         : QStringLiteral("不正解: 正しくは %1、押したのは レ").arg(asked));
        QVERIFY(Figures()->item(RowOf(asked), 2)->text().endsWith(QStringLiteral(" 秒")));
        QCOMPARE(Text("timbres"),
                 QStringLiteral("音色ごとの正答:\n生のグランドピアノ: %1 / 1 正解").arg(right ? 1 : 0));
        QCOMPARE(m_host->Progress().Figures(plan.pitchClass).recent, 1);
        QVERIFY2(Text("masteredByDay").startsWith(QStringLiteral("日ごとの習得: ")) &&
                     Text("masteredByDay").endsWith(QStringLiteral(": 0 音")),
                 qPrintable(Text("masteredByDay")));
        // The session goes on to its next trial; closing the window keeps the finished one.
        QVERIFY(WaitFor(Mode::Masking));
        Window()->close();
        QCOMPARE(m_host->Progress().Figures(plan.pitchClass).recent, 1);
    }

    // The window's choice of instruments reaches the session: varied questions come from the programs
    // the pitch table marks ok on every note asked, and the choice waits while a session runs.
    void variedTimbresComeFromThePitchTable()
    {
        PressF3();
        auto* timbre = Window()->findChild<QComboBox*>(QStringLiteral("timbre"));
        QCOMPARE(timbre->currentText(), QStringLiteral("ピアノで出題"));
        timbre->setCurrentIndex(1);
        QCOMPARE(timbre->currentText(), QStringLiteral("いろいろな楽器で出題"));
        StartStop()->click();
        QVERIFY(!timbre->isEnabled());
        const TrialPlan plan = m_dlg->Practice().Plan();
        QVERIFY2(plan.program != PIANO_PROGRAM, "this seed's first varied draw is not the piano");
        QVERIFY2(OkOnEveryNoteAsked(plan, m_host->Progress()), qPrintable(QString::number(plan.program)));
        StartStop()->click();
        QVERIFY(timbre->isEnabled());
    }

    // The kept trials are replayed at the first F3, and each finished trial goes to be kept.
    void keptTrialsAreReplayedAndNewOnesKept()
    {
        std::vector<TrainerTrial> kept;
        int loads = 0;
        m_host->SetKeeping([&kept](const TrainerTrial& trial) { kept.push_back(trial); },
                           [&loads](const TrainerHost::Loaded& loaded) {
                               ++loads;
                               TrainerTrial before;
                               before.sessionId = 1;
                               before.note = 60;
                               before.answeredNote = 72;
                               before.answerMs = 800;
                               loaded(std::vector<Answer>(3, AnswerOfTrial(before)));
                           });
        PressF3();
        QCOMPARE(loads, 1);
        QCOMPARE(Figures()->item(RowOf(QStringLiteral("ド")), 1)->text(), QStringLiteral("100%（3 回）"));
        StartStop()->click();
        QVERIFY(WaitFor(Mode::AnswerWindow));
        m_dlg->KeyDown(60, 100);
        QCOMPARE(kept.size(), 1u);
        QCOMPARE(kept[0].note, m_dlg->Practice().Plan().note);
        QCOMPARE(int(*kept[0].answeredNote), 60);
        StartStop()->click();
        PressF3();
        PressF3();
        QCOMPARE(loads, 1);
    }

    // The learner's first pitch classes are picked in the window before their first trial (never
    // fewer than two, all twelve at once by the button); the first trial keeps them as its pitch
    // classes in play, and a later run replays the kept trials from them, the pick closed.
    void firstPitchClassesArePickedBeforeTheFirstTrial()
    {
        std::vector<TrainerTrial> kept;
        TrainerHost::Loaded later;
        m_host->SetKeeping([&kept](const TrainerTrial& trial) { kept.push_back(trial); },
                           [&later](TrainerHost::Loaded loaded) { later = std::move(loaded); });
        PressF3();
        auto* allTwelve = Window()->findChild<QPushButton*>(QStringLiteral("allTwelve"));
        // Nothing to pick before the kept trials have come: there may be some.
        QCOMPARE(Boxes(), QStringLiteral("X-----X-----"));
        QVERIFY(!allTwelve->isEnabled());
        later({});
        // C and F♯, the last two, cannot be cleared.
        QCOMPARE(Boxes(), QStringLiteral("X.....X....."));
        QCOMPARE(Text("firstPitchClassesTitle"),
                 QStringLiteral("最初に出題する音（2 音以上、最初の練習の前に選べます）"));
        First(2)->click();
        QCOMPARE(Boxes(), QStringLiteral("x.x...x....."));
        QCOMPARE(Text("level"), QStringLiteral("レベル 2（出題中の音: 3）"));
        First(0)->click();
        QCOMPARE(Boxes(), QStringLiteral("..X...X....."));
        QCOMPARE(Text("level"), QStringLiteral("レベル 1（出題中の音: 2）"));
        QCOMPARE(Text("next"), QStringLiteral("次に加わる音: ド"));
        QVERIFY(allTwelve->isEnabled());
        allTwelve->click();
        QCOMPARE(Boxes(), QStringLiteral("xxxxxxxxxxxx"));
        QVERIFY(!allTwelve->isEnabled());
        QCOMPARE(Text("level"), QStringLiteral("レベル 11（出題中の音: 12）"));
        QCOMPARE(Text("next"), QStringLiteral("12 音すべてが出題中"));
        QCOMPARE(Figures()->rowCount(), 12);

        // A session holds the pick; its first kept trial closes it for good.
        StartStop()->click();
        QCOMPARE(Boxes(), QStringLiteral("XXXXXXXXXXXX"));
        QVERIFY(WaitFor(Mode::AnswerWindow));
        QCOMPARE(m_dlg->Practice().Plan().windowMs, LAST_WINDOW_MS);
        m_dlg->KeyDown(60, 100);
        StartStop()->click();
        QCOMPARE(kept.size(), 1u);
        QCOMPARE(int(kept[0].inPlay), 0xFFF);
        QCOMPARE(Boxes(), QStringLiteral("XXXXXXXXXXXX"));
        QCOMPARE(Text("firstPitchClassesTitle"), QStringLiteral("最初に出題した音"));
        m_host->SetFirstPitchClasses({0, 6});
        QCOMPARE(m_host->Progress().InPlayCount(), 12);

        // The next run: the kept trial's pitch classes, not the default two.
        m_host = std::make_unique<TrainerHost>(*m_dlg, 8);
        m_host->SetKeeping([](const TrainerTrial&) {},
                           [&kept](const TrainerHost::Loaded& loaded) {
                               std::vector<Answer> answers;
                               for (const TrainerTrial& trial : kept)
                                   answers.push_back(AnswerOfTrial(trial));
                               loaded(answers);
                           });
        PressF3();
        QCOMPARE(Text("level"), QStringLiteral("レベル 11（出題中の音: 12）"));
        QCOMPARE(Boxes(), QStringLiteral("XXXXXXXXXXXX"));
    }

    // The kept trials come from the history's thread: a locked file holds neither F3 nor the
    // event loop, the window says it is loading and starts nothing until they come, and they are
    // replayed whole once the file is free.
    void aLockedHistoryHoldsNothingAndIsReplayedOnceFree()
    {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("history"));
        const QString setting = dir.filePath(QStringLiteral("velmora.conf"));
        HistorySetting(setting).SetKeep(true);
        TrainerTrial before;
        before.sessionId = 1;
        before.note = 60;
        before.answeredNote = 72;
        before.answerMs = 800;
        {
            HistoryStore store(folder);
            for (int i = 0; i < 3; ++i)
                store.Append(AnswerOfTrial(before));
        }
        ProgressKeeper keeper(m_dlg->Recorder(), folder, setting);
        m_host->SetKeeping([&keeper](const TrainerTrial& trial) { keeper.AddTrainerAnswer(AnswerOfTrial(trial)); },
                           [&keeper](TrainerHost::Loaded loaded) { keeper.ReadTrainerAnswers(std::move(loaded)); });
        QProcess holder;
        QVERIFY(HoldLocked(holder, HistoryStore::FileIn(folder)));

        PressF3();
        QVERIFY(Window()->isVisible());
        QVERIFY(m_host->Loading());
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(100);
        // Past SQLite's busy time-out: the first read behind the lock is over, and another is due.
        QVERIFY(QTest::qWaitFor([&ticks] { return ticks >= 35; }, 20000));
        QCOMPARE(holder.state(), QProcess::Running);
        QVERIFY2(m_host->Loading(), "nothing replayed from the part of the history the lock let through");
        QVERIFY(Window()->findChild<QLabel*>(QStringLiteral("loading"))->isVisible());
        QCOMPARE(Text("loading"), QStringLiteral("記録を読み込んでいます…"));
        QVERIFY(!StartStop()->isEnabled());
        QVERIFY(!Window()->findChild<QPushButton*>(QStringLiteral("test"))->isEnabled());
        QVERIFY2(!Window()->findChild<QLabel*>(QStringLiteral("testDue"))->isVisible(), "not known yet");
        m_host->StartPractice();
        QCOMPARE(m_dlg->State().Current(), Mode::Idle);

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QTest::qWaitFor([this] { return !m_host->Loading(); }, 20000));
        QCOMPARE(Figures()->item(RowOf(QStringLiteral("ド")), 1)->text(), QStringLiteral("100%（3 回）"));
        QVERIFY(!Window()->findChild<QLabel*>(QStringLiteral("loading"))->isVisible());
        QVERIFY2(Window()->findChild<QLabel*>(QStringLiteral("testDue"))->isVisible(), "no test taken yet");
        QVERIFY(StartStop()->isEnabled());
        QVERIFY(Window()->findChild<QPushButton*>(QStringLiteral("test"))->isEnabled());
        StartStop()->click();
        QCOMPARE(m_dlg->State().Current(), Mode::Masking);
        StartStop()->click();
        m_host.reset();
    }

    void aTestIsOfferedWhenDue_data()
    {
        QTest::addColumn<std::optional<qint64>>("lastTestDaysAgo");
        QTest::addColumn<bool>("due");
        QTest::newRow("before the first training") << std::optional<qint64>() << true;
        QTest::newRow("a test yesterday") << std::optional<qint64>(1) << false;
        QTest::newRow("the last test 8 days ago") << std::optional<qint64>(8) << true;
    }
    // The window offers a test when one is due: its button stands out with a line saying so, and
    // neither shows while a session runs.
    void aTestIsOfferedWhenDue()
    {
        QFETCH(std::optional<qint64>, lastTestDaysAgo);
        QFETCH(bool, due);
        m_host->SetKeeping([](const TrainerTrial&) {},
                           [lastTestDaysAgo](const TrainerHost::Loaded& loaded) {
                               std::vector<Answer> kept;
                               if (lastTestDaysAgo) {
                                   TrainerTrial test;
                                   test.mode = TrialMode::Test;
                                   test.note = 60;
                                   test.answeredNote = 60;
                                   test.answerMs = 900;
                                   test.utcMs = QDateTime::currentMSecsSinceEpoch() - *lastTestDaysAgo * 86'400'000;
                                   test.sessionId = test.utcMs;
                                   kept.push_back(AnswerOfTrial(test));
                               }
                               loaded(kept);
                           });
        PressF3();
        auto* testDue = Window()->findChild<QLabel*>(QStringLiteral("testDue"));
        auto* test = Window()->findChild<QPushButton*>(QStringLiteral("test"));
        QCOMPARE(testDue->isVisible(), due);
        QCOMPARE(testDue->text(), QStringLiteral("テストの時期です"));
        QCOMPARE(test->font().bold(), due);
        StartStop()->click();
        QVERIFY(!testDue->isVisible());
        QVERIFY(!test->font().bold());
        StartStop()->click();
        QCOMPARE(testDue->isVisible(), due);
    }

    // A test's line gives its score against both chances, each with the probability of scoring as
    // well by guessing.
    void testResultsStandAgainstBothChances()
    {
        std::vector<Answer> kept;
        for (const TrainerTrial& trial : TestBlock(24))
            kept.push_back(AnswerOfTrial(trial));
        m_host->SetKeeping([](const TrainerTrial&) {}, [kept](const TrainerHost::Loaded& loaded) { loaded(kept); });
        PressF3();
        QCOMPARE(Text("tests"),
                 QStringLiteral("テスト:\n24 / 36 正解（67%）。当て推量なら 12 音から 8%、出題中の 2 音から "
                                "50%。当て推量でここまで取れる確率 <0.1% / 3.3%"));
    }

    // Where every program a test may use was trained on, the test runs on one and says so.
    void aTestOnATrainedTimbreSaysSo()
    {
        std::vector<Answer> kept;
        for (std::int32_t program = 0; program < 128; ++program) {
            TrainerTrial trained;
            trained.sessionId = 1;
            trained.program = program;
            trained.note = 60;
            trained.answeredNote = 61;
            trained.answerMs = 900;
            trained.utcMs = 1 + program;
            kept.push_back(AnswerOfTrial(trained));
        }
        m_host->SetKeeping([](const TrainerTrial&) {}, [kept](const TrainerHost::Loaded& loaded) { loaded(kept); });
        PressF3();
        auto* trainedTimbre = Window()->findChild<QLabel*>(QStringLiteral("testTimbre"));
        QVERIFY(!trainedTimbre->isVisible());
        Window()->findChild<QPushButton*>(QStringLiteral("test"))->click();
        QCOMPARE(m_dlg->Practice().Plan().mode, TrialMode::Test);
        QVERIFY(trainedTimbre->isVisible());
        QCOMPARE(trainedTimbre->text(),
                 QStringLiteral("練習に使っていない楽器が残っていないので、練習した楽器でテストしています"));
        StartStop()->click();
        QVERIFY(!trainedTimbre->isVisible());
    }

    // A test block: its first trial after the long masking sound, no feedback, and the stop
    // button ends it as it ends a practice session.
    void testBlockBeginsWithItsLongMask()
    {
        PressF3();
        Window()->findChild<QPushButton*>(QStringLiteral("test"))->click();
        QCOMPARE(m_dlg->State().Current(), Mode::Masking);
        const TrialPlan plan = m_dlg->Practice().Plan();
        QCOMPARE(plan.mode, TrialMode::Test);
        QVERIFY(!plan.feedback);
        QVERIFY2(plan.maskMs >= TEST_MASK_MIN_MS && plan.maskMs <= TEST_MASK_MAX_MS,
                 qPrintable(QString::number(plan.maskMs)));
        // Not the piano trained on, and a program the pitch table marks ok.
        QVERIFY(plan.program != PIANO_PROGRAM);
        QVERIFY2(OkOnEveryNoteAsked(plan, m_host->Progress()), qPrintable(QString::number(plan.program)));
        QCOMPARE(StartStop()->text(), QStringLiteral("テストをやめる(&S)"));
        QVERIFY(!Window()->findChild<QPushButton*>(QStringLiteral("test"))->isEnabled());
        StartStop()->click();
        QCOMPARE(m_dlg->State().Current(), Mode::Idle);
        QCOMPARE(StartStop()->text(), QStringLiteral("練習を始める(&S)"));
    }

    // What the sound does to a session is said in the window: a question that did not sound once a
    // session, the pause while the server is gone and why, the sound back; nothing of it is kept.
    void soundTroubleIsSaidAndNothingKept()
    {
        std::vector<TrainerTrial> kept;
        m_host->SetKeeping([&kept](const TrainerTrial& trial) { kept.push_back(trial); },
                           [](const TrainerHost::Loaded& loaded) { loaded({}); });
        QSignalSpy notSounded(&m_dlg->Practice(), &PracticeRun::QuestionNotSounded);
        PressF3();
        m_sound.onsetKind = NoteOnset::Kind::Silent;
        StartStop()->click();
        const QString silent = QStringLiteral("問題の音が鳴らなかったので、その問題は数えずにもう一度出します");
        QTRY_COMPARE_WITH_TIMEOUT(Text("soundStatus"), silent, 8000);
        m_sound.status = SoundStatus::ServerLost;
        QTRY_COMPARE(Text("soundStatus"), QStringLiteral("音のサーバーがありません。戻るまで練習を止めています"));
        QCOMPARE(m_dlg->State().Current(), Mode::SoundPaused);
        const auto before = notSounded.count();
        m_sound.status = SoundStatus::Playing;
        const QString back = QStringLiteral("音が戻りました。新しいマスキング音から続けます");
        QTRY_COMPARE(Text("soundStatus"), back);
        QTRY_VERIFY_WITH_TIMEOUT(notSounded.count() > before, 8000);
        QCOMPARE(Text("soundStatus"), back);
        m_sound.status = SoundStatus::None;
        QTRY_COMPARE(Text("soundStatus"),
                     QStringLiteral("音が出ません（音のエンジンか音の出力がありません）。何も数えません"));
        QVERIFY(kept.empty());
        QCOMPARE(m_host->Progress().Figures(m_dlg->Practice().Plan().pitchClass).recent, 0);
        StartStop()->click();
        QCOMPARE(Text("soundStatus"), QString());
    }

    // Weeks of practice on varied instruments and many tests: the window names the latest days and
    // tests, wraps its lines and stays within a small screen, its table still showing every pitch
    // class in play.
    void weeksOfHistoryFitTheWindow()
    {
        TrainerProgress progress;
        constexpr std::int64_t DAY_MS = 86'400'000;
        for (int day = 0; day < 28; ++day) {
            for (int i = 0; i < 40; ++i) {
                TrainerTrial trial;
                trial.sessionId = 1'790'000'000'000 + day * DAY_MS;
                trial.utcMs = trial.sessionId + i * 5000;
                trial.note = i % 2 == 0 ? 60 : 66;
                trial.program = (day * 40 + i) % 90;
                trial.answeredNote = trial.note;
                trial.answerMs = 900;
                progress.Add(trial);
            }
            progress.EndSession();
        }
        for (int test = 0; test < 6; ++test) {
            std::vector<TrainerTrial> block = TestBlock(20 + test);
            for (TrainerTrial& trial : block)
                trial.sessionId = 1'790'000'000'000 + test * 4 * DAY_MS + DAY_MS / 2;
            progress.Add(block);
        }
        TrainerWindow window(nullptr);
        window.ShowProgress(progress);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto text = [&window](const char* name) {
            return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(text("masteredByDay").count(QStringLiteral(" 音")), 7);
        QCOMPARE(text("tests").count(QStringLiteral("正解（")), 3);
        QCOMPARE(text("timbres").count(QStringLiteral(" 正解")), 6);
        QVERIFY2(window.sizeHint().width() <= 1024, qPrintable(QString::number(window.sizeHint().width())));
        QVERIFY2(window.sizeHint().height() <= 1000, qPrintable(QString::number(window.sizeHint().height())));
    }

    // The window's texts and the feedback's note names in English, as the game's other texts.
    void speaksTheTextsLanguage()
    {
        const Translation english(LanguageTable::Rows()[LanguageTable::ENGLISH]);
        TrainerWindow window(nullptr);
        TrainerProgress progress;
        progress.Add(TestBlock(24));
        window.ShowProgress(progress);
        const auto text = [&window](const char* name) {
            return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora trainer"));
        QCOMPARE(text("level"), QStringLiteral("Level 1 (2 notes in play)"));
        QCOMPARE(text("mastered"), QStringLiteral("Mastered 0 of 12"));
        QCOMPARE(text("next"), QStringLiteral("Next note to come: A"));
        QCOMPARE(text("masteredByDay"), QStringLiteral("Mastered by day: none yet"));
        QCOMPARE(text("tests"), QStringLiteral("Tests:\n24 of 36 right (67%); guessing among the 12 keys scores 8%, "
                                               "among the 2 notes in play 50%; chance of scoring as well by guessing "
                                               "<0.1% / 3.3%"));
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("timbre"))->itemText(1),
                 QStringLiteral("Questions on varied instruments"));
        FinishedTrial finished;
        finished.trial.note = 66;
        finished.trial.answeredNote = 62;
        finished.trial.answerMs = 900;
        finished.pressedEarly = 2;
        window.ShowOutcome(finished);
        QCOMPARE(text("feedback"),
                 QStringLiteral("Wrong: it was F♯, you pressed D\nPressed early 2 times (not counted as answers)"));
    }
};

QTEST_MAIN(TrainerWindowTest)
#include "TrainerWindowTest.moc"
