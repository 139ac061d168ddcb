// The trainer's window on F3 over the real dialog: opening and closing it, a practice session run
// from it, and the figures and feedback it shows once a trial is final.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "Language.h"
#include "PitchTable.h"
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
    // Whether the pitch table marks the program ok on the level's every note, in all three octaves.
    static bool OkOnEveryNoteAsked(const TrialPlan& plan, const TrainerProgress& progress)
    {
        for (const int note : TrainerNotes(progress.InPlay()))
            if (PitchTable::ClassOf(plan.program, note) != PitchClass::Ok)
                return false;
        return true;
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
                           [&loads] {
                               ++loads;
                               TrainerTrial before;
                               before.sessionId = 1;
                               before.note = 60;
                               before.answeredNote = 72;
                               before.answerMs = 800;
                               return std::vector<TrainerTrial>(3, before);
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
                           [] { return std::vector<TrainerTrial>(); });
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

    // The window's texts and the feedback's note names in English, as the game's other texts.
    void speaksTheTextsLanguage()
    {
        const Translation english(LanguageTable::Rows()[LanguageTable::ENGLISH]);
        TrainerWindow window(nullptr);
        TrainerProgress progress;
        window.ShowProgress(progress);
        const auto text = [&window](const char* name) {
            return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora trainer"));
        QCOMPARE(text("level"), QStringLiteral("Level 1 (2 notes in play)"));
        QCOMPARE(text("mastered"), QStringLiteral("Mastered 0 of 12"));
        QCOMPARE(text("next"), QStringLiteral("Next note to come: A"));
        QCOMPARE(text("masteredByDay"), QStringLiteral("Mastered by day: none yet"));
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
