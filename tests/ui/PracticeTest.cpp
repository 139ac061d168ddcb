// A practice session of the trainer through the real dialog: its trials' timing and sounds, the
// first key as the answer from each input, the feedback, and the game left as it was.
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "KeyboardPictures.h"
#include "MidiNotes.h"
#include "RecordingSoundOutput.h"
#include "ResourceModule.h"
#include "VelmoraDlg.h"

Q_DECLARE_METATYPE(FinishedTrial)
Q_DECLARE_METATYPE(SoundStatus)

namespace {

using Mode = DialogState::Mode;
using Messages = std::vector<std::uint32_t>;

Messages operator+(Messages a, const Messages& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// XKB key codes: D plays the picture's E (key 4), K its upper C (key 12).
constexpr quint32 KEY_D = 40;
constexpr quint32 KEY_K = 45;

enum class Source { Pointer, Letter, Midi };

// A short trial: E3 on program 5, a little softer than the game's notes.
TrialPlan ShortPlan()
{
    TrialPlan plan;
    plan.pitchClass = 4;
    plan.octave = 3;
    plan.note = 52;
    plan.program = 5;
    plan.velocity = 90;
    plan.maskMs = 60;
    plan.gapMs = 60;
    plan.windowMs = 3000;
    plan.level = 2;
    return plan;
}

}  // namespace

class PracticeTest : public QObject {
    Q_OBJECT

    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;
    std::int64_t m_steadyMs = 1000;
    int m_plansAsked = 0;

    KeyboardPicture* Keyboard() { return qobject_cast<KeyboardPicture*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_KEYBOARD)); }
    QImage Picture(int id) { return ResourceModule().LoadBitmap(id).toImage(); }
    Mode Current() { return m_dlg->State().Current(); }
    bool WaitFor(Mode mode)
    {
        return QTest::qWaitFor([&] { return Current() == mode; }, 5000);
    }

    void Start(const TrialPlan& plan)
    {
        m_plansAsked = 0;
        QVERIFY(m_dlg->Practice().Start(42, [this, plan] {
            ++m_plansAsked;
            return std::optional<TrialPlan>(plan);
        }));
    }

    void Letter(quint32 scanCode, QEvent::Type type = QEvent::KeyPress)
    {
        QKeyEvent event(type, scanCode == KEY_D ? Qt::Key_D : Qt::Key_K, Qt::NoModifier, scanCode, 0, 0,
                        scanCode == KEY_D ? QStringLiteral("d") : QStringLiteral("k"));
        QApplication::sendEvent(m_dlg.get(), &event);
    }

    // Presses the picture's key `key` (0 to 12) by `source`.
    void Press(Source source, int key)
    {
        switch (source) {
        case Source::Pointer: {
            const KeyboardGeometry::Point centre = KeyboardGeometry::KeyCentre(key);
            QTest::mouseClick(Keyboard(), Qt::LeftButton, {}, QPoint(centre.x, centre.y));
            return;
        }
        case Source::Letter:
            Letter(key == 4 ? KEY_D : KEY_K);
            Letter(key == 4 ? KEY_D : KEY_K, QEvent::KeyRelease);
            return;
        case Source::Midi:
            m_dlg->KeyDown(static_cast<std::uint8_t>(60 + key), 100);
            m_dlg->KeyUp(static_cast<std::uint8_t>(60 + key));
            return;
        }
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<FinishedTrial>();
        qRegisterMetaType<SoundStatus>();
    }
    void init()
    {
        m_sound = RecordingSoundOutput();
        m_steadyMs = 1000;
        // The question's first sample leaves at its note-on, by the moment clock.
        m_sound.onsetClock = [this] { return m_steadyMs * 1'000'000; };
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound);
        m_dlg->SetMomentClock([this] { return Moment{1'800'000'000'000, 60, m_steadyMs}; });
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_sound.Clear();
    }
    void cleanup() { m_dlg.reset(); }

    void firstKeyIsTheAnswer_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("right");
        QTest::newRow("pointer, right") << Source::Pointer << 4 << true;
        QTest::newRow("letter, right") << Source::Letter << 4 << true;
        QTest::newRow("MIDI, right") << Source::Midi << 4 << true;
        QTest::newRow("pointer, wrong") << Source::Pointer << 12 << false;
        QTest::newRow("letter, wrong") << Source::Letter << 12 << false;
        QTest::newRow("MIDI, wrong") << Source::Midi << 12 << false;
    }
    // The mask sounds, nothing during the gap, then the question alone; a key before its onset is
    // only counted; the first one after it is the answer, silent, and the second one nothing.
    void firstKeyIsTheAnswer()
    {
        QFETCH(Source, source);
        QFETCH(int, key);
        QFETCH(bool, right);
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        Start(ShortPlan());
        QCOMPARE(Current(), Mode::Masking);
        QCOMPARE(m_sound.feedback, std::vector<int>{SOUND_MASKING});
        Press(source, key);
        QVERIFY(WaitFor(Mode::Gap));
        Press(source, key);
        QVERIFY(m_sound.messages.empty());
        QVERIFY(WaitFor(Mode::AnswerWindow));
        const Messages question = {MidiMessage::ProgramChange(5), MidiMessage::NoteOn(52, 90)};
        QCOMPARE(m_sound.Values(), question);

        m_steadyMs += 1250;
        Press(source, key);
        Press(source, 4);
        QCOMPARE(Current(), Mode::Feedback);
        QCOMPARE(ended.count(), 1);
        const auto outcome = ended.first().first().value<FinishedTrial>();
        QCOMPARE(int(*outcome.trial.answeredNote), 60 + key);
        QCOMPARE(outcome.trial.answerMs, std::optional<std::int64_t>(1250));
        QCOMPARE(outcome.pressedEarly, 2);
        QCOMPARE(outcome.trial.sessionId, std::int64_t(42));
        QCOMPARE(outcome.trial.level, 2);
        QCOMPARE(outcome.trial.program, 5);
        QCOMPARE(outcome.trial.windowMs, 3000);
        QCOMPARE(outcome.trial.RightInWindow(), right);
        // No key sounded; the question stopped at the answer, so the feedback is heard alone.
        QCOMPARE(m_sound.Values(), question + Messages{MidiMessage::NoteOff(52)});
        QCOMPARE(m_sound.feedback.back(), right ? SOUND_RIGHT_ANSWER : SOUND_WRONG_ANSWER);
        // The player's key is shown (an upper C as the picture's C); after a wrong one, the right
        // key marked beside it, with its note once more on the question's instrument.
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(right ? 204 : 200));
        if (!right) {
            const ResourceModule module;
            KeyboardPictures pictures(module);
            QTRY_COMPARE(Keyboard()->Picture().toImage(), pictures.Of(KeyHit::Key(0), KeyHit::Key(4)).toImage());
            QCOMPARE(m_sound.Values(), question + Messages{MidiMessage::NoteOff(52)} + question);
        }
        QVERIFY(WaitFor(Mode::Masking));
        QCOMPARE(m_sound.Values().back(), MidiMessage::NoteOff(52));
        QCOMPARE(m_sound.feedback.back(), SOUND_MASKING);
        QCOMPARE(m_plansAsked, 2);
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(101));
    }

    // The mask is whole seconds of its sound, played again each second.
    void longMaskRepeatsItsSound()
    {
        TrialPlan plan = ShortPlan();
        plan.maskMs = 2100;
        Start(plan);
        QVERIFY(WaitFor(Mode::Gap));
        QCOMPARE(m_sound.feedback, std::vector<int>(3, SOUND_MASKING));
    }

    void lateAnswerIsKeptAsLate()
    {
        TrialPlan plan = ShortPlan();
        plan.windowMs = 50;
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        Start(plan);
        QVERIFY(WaitFor(Mode::LateAnswer));
        m_steadyMs += 2500;
        Press(Source::Midi, 4);
        QCOMPARE(ended.count(), 1);
        const auto outcome = ended.first().first().value<FinishedTrial>();
        QVERIFY(outcome.trial.RightPitchClass());
        QVERIFY(!outcome.trial.WithinWindow());
        QVERIFY(!outcome.trial.RightInWindow());
    }

    void testTrialShowsNothing()
    {
        TrialPlan plan = ShortPlan();
        plan.feedback = false;
        plan.mode = TrialMode::Test;
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        Start(plan);
        QVERIFY(WaitFor(Mode::AnswerWindow));
        Press(Source::Midi, 0);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().value<FinishedTrial>().trial.mode, TrialMode::Test);
        QCOMPARE(m_sound.feedback, std::vector<int>{SOUND_MASKING});
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(101));
        QVERIFY(WaitFor(Mode::Masking));
        QCOMPARE(m_sound.Values().size(), 3u);
    }

    // While a session runs the game's controls rest; Esc ends the session, not the game, which
    // goes on with its question, its pick and Judge as they were, and nothing recorded.
    void escapeEndsTheSessionAndTheGameGoesOn()
    {
        QTest::mouseClick(Keyboard(), Qt::LeftButton, {}, [] {
            const auto c = KeyboardGeometry::KeyCentre(3);
            return QPoint(c.x, c.y);
        }());
        const auto question = m_dlg->Quiz().m_nQuestionNote;
        const auto program = m_dlg->Quiz().m_nQuestionProgram;
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        QSignalSpy finished(m_dlg.get(), &QDialog::finished);
        Start(ShortPlan());
        for (int id : {CVelmoraDlg::IDC_PLAY, CVelmoraDlg::IDC_CHANGE, CVelmoraDlg::IDC_JUDGE,
                       CVelmoraDlg::IDC_QUESTION_INSTRUMENT, CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT})
            QVERIFY(!m_dlg->GetDlgItem(id)->isEnabled());
        QVERIFY(WaitFor(Mode::AnswerWindow));
        m_sound.Clear();
        QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        QCOMPARE(Current(), Mode::Idle);
        QCOMPARE(m_sound.Values(), Messages{MidiMessage::NoteOff(52)});
        QCOMPARE(ended.count(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_dlg->isVisible());
        for (int id : {CVelmoraDlg::IDC_PLAY, CVelmoraDlg::IDC_CHANGE, CVelmoraDlg::IDC_JUDGE,
                       CVelmoraDlg::IDC_QUESTION_INSTRUMENT, CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT})
            QVERIFY(m_dlg->GetDlgItem(id)->isEnabled());
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(203));
        QCOMPARE(m_dlg->Quiz().m_nQuestionNote, question);
        QCOMPARE(m_dlg->Quiz().m_nQuestionProgram, program);
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), 63);
        QVERIFY(m_dlg->Recorder().Answers().empty());
        // Nothing more of the session sounds or moves.
        QTest::qWait(300);
        QVERIFY(m_sound.messages.size() == 1 && m_sound.feedback.empty());
        QCOMPARE(Current(), Mode::Idle);
    }

    // No plan left (a test block's last trial was run): the session ends before any mask.
    void sessionEndsWhenNoTrialIsLeft()
    {
        QSignalSpy endedSession(&m_dlg->Practice(), &PracticeRun::Ended);
        int left = 1;
        QVERIFY(m_dlg->Practice().Start(
            3, [&left] { return left-- > 0 ? std::optional<TrialPlan>(ShortPlan()) : std::nullopt; }));
        QVERIFY(WaitFor(Mode::AnswerWindow));
        Press(Source::Midi, 4);
        QTRY_COMPARE(endedSession.count(), 1);
        QCOMPARE(Current(), Mode::Idle);
        QCOMPARE(m_sound.feedback, (std::vector<int>{SOUND_MASKING, SOUND_RIGHT_ANSWER}));
        QVERIFY(m_dlg->GetDlgItem(CVelmoraDlg::IDC_PLAY)->isEnabled());
    }

    // The window's end in the middle of a trial stops its question before the output closes.
    void destroyingTheDialogMidTrialStopsTheQuestion()
    {
        Start(ShortPlan());
        QVERIFY(WaitFor(Mode::AnswerWindow));
        m_dlg.reset();
        QCOMPARE(m_sound.messages.back().value, MidiMessage::NoteOff(52));
        QCOMPARE(m_sound.closes, 1);
    }

    // Until the output says the question's first sample was rendered, a key is early; the window
    // and the answer time run from when that sample leaves the output, not from the note-on.
    void windowAndAnswerTimeRunFromTheRenderedOnset()
    {
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        m_sound.onsetKind = NoteOnset::Kind::Waiting;
        Start(ShortPlan());
        QVERIFY(QTest::qWaitFor([&] { return m_sound.noteOns == 1; }, 5000));
        QCOMPARE(Current(), Mode::Gap);
        Press(Source::Midi, 4);
        QCOMPARE(Current(), Mode::Gap);
        // Rendered; its first sample leaves the output 40 ms after the note-on was sent.
        m_sound.onset = {1, NoteOnset::Kind::Sounded, (m_steadyMs + 40) * 1'000'000};
        QVERIFY(WaitFor(Mode::AnswerWindow));
        m_steadyMs += 1250;
        Press(Source::Midi, 4);
        QCOMPARE(ended.count(), 1);
        const auto outcome = ended.first().first().value<FinishedTrial>();
        QCOMPARE(outcome.trial.answerMs, std::optional<std::int64_t>(1210));
        QCOMPARE(outcome.pressedEarly, 1);
        QCOMPARE(outcome.onsetNs, std::int64_t(1040) * 1'000'000);
        // The mask's sound, as the output says it left: its start, and its end (the gap's start).
        QCOMPARE(outcome.maskNs, std::int64_t(1000) * 1'000'000);
        QCOMPARE(outcome.gapNs, std::int64_t(2000) * 1'000'000);
        QCOMPARE(outcome.onset.steadyMs, std::int64_t(1040));
    }

    void questionThatDidNotSoundIsAskedAgain_data()
    {
        QTest::addColumn<NoteOnset::Kind>("kind");
        QTest::newRow("silent") << NoteOnset::Kind::Silent;
        QTest::newRow("never rendered") << NoteOnset::Kind::Waiting;
    }
    // A silent cell, or a note never rendered within the question's length: nothing is final, the
    // session says so and asks again after a mask.
    void questionThatDidNotSoundIsAskedAgain()
    {
        QFETCH(NoteOnset::Kind, kind);
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        QSignalSpy notSounded(&m_dlg->Practice(), &PracticeRun::QuestionNotSounded);
        m_sound.onsetKind = kind;
        Start(ShortPlan());
        QVERIFY(QTest::qWaitFor([&] { return notSounded.count() == 1; }, 5000));
        QCOMPARE(Current(), Mode::Masking);
        QCOMPARE(m_plansAsked, 2);
        QCOMPARE(m_sound.Values(),
                 (Messages{MidiMessage::ProgramChange(5), MidiMessage::NoteOn(52, 90), MidiMessage::NoteOff(52)}));
        QCOMPARE(m_sound.feedback, (std::vector<int>{SOUND_MASKING, SOUND_MASKING}));
        m_sound.onsetKind = NoteOnset::Kind::Sounded;
        QVERIFY(WaitFor(Mode::AnswerWindow));
        Press(Source::Midi, 4);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(notSounded.count(), 1);
    }

    void lostSoundPausesAndComesBackWithANewMask_data()
    {
        QTest::addColumn<Mode>("at");
        QTest::newRow("masking") << Mode::Masking;
        QTest::newRow("gap") << Mode::Gap;
        QTest::newRow("answer window") << Mode::AnswerWindow;
        QTest::newRow("feedback") << Mode::Feedback;
    }
    // The server goes: what sounds stops, the open trial is dropped, keys do nothing; it comes
    // back: a new mask, and the same trial when it was not final.
    void lostSoundPausesAndComesBackWithANewMask()
    {
        QFETCH(Mode, at);
        QSignalSpy ended(&m_dlg->Practice(), &PracticeRun::TrialEnded);
        QSignalSpy paused(&m_dlg->Practice(), &PracticeRun::SoundPaused);
        QSignalSpy resumed(&m_dlg->Practice(), &PracticeRun::SoundResumed);
        TrialPlan plan = ShortPlan();
        plan.maskMs = 400;
        plan.gapMs = 400;
        Start(plan);
        if (at == Mode::Gap)
            QVERIFY(WaitFor(Mode::Gap));
        if (at == Mode::AnswerWindow || at == Mode::Feedback)
            QVERIFY(WaitFor(Mode::AnswerWindow));
        if (at == Mode::Feedback)
            Press(Source::Midi, 12);
        QCOMPARE(Current(), at);
        const int kept = static_cast<int>(ended.count());
        m_sound.Clear();
        m_sound.status = SoundStatus::ServerLost;
        QVERIFY(WaitFor(Mode::SoundPaused));
        QCOMPARE(paused.count(), 1);
        QCOMPARE(paused.first().first().value<SoundStatus>(), SoundStatus::ServerLost);
        // The question (or the right note after a wrong answer) ends with the loss.
        if (at == Mode::AnswerWindow)
            QCOMPARE(m_sound.Values(), Messages{MidiMessage::NoteOff(52)});
        if (at == Mode::Masking || at == Mode::Gap)
            QVERIFY(m_sound.messages.empty());
        Press(Source::Midi, 4);
        Press(Source::Letter, 4);
        QCOMPARE(Current(), Mode::SoundPaused);
        QCOMPARE(ended.count(), kept);
        m_sound.Clear();
        const int asked = m_plansAsked;
        m_sound.status = SoundStatus::Playing;
        QVERIFY(WaitFor(Mode::Masking));
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(m_sound.feedback, std::vector<int>{SOUND_MASKING});
        QCOMPARE(m_plansAsked, asked + 1);
        QVERIFY(WaitFor(Mode::AnswerWindow));
        Press(Source::Midi, 4);
        QCOMPARE(ended.count(), kept + 1);
    }

    // Without any sound the session starts paused and says why; nothing sounds and nothing is final.
    void withoutSoundNothingIsAskedOrCounted()
    {
        QSignalSpy paused(&m_dlg->Practice(), &PracticeRun::SoundPaused);
        m_sound.status = SoundStatus::None;
        Start(ShortPlan());
        QCOMPARE(Current(), Mode::SoundPaused);
        QCOMPARE(paused.count(), 1);
        QCOMPARE(paused.first().first().value<SoundStatus>(), SoundStatus::None);
        QCOMPARE(m_plansAsked, 0);
        QVERIFY(m_sound.feedback.empty() && m_sound.messages.empty());
        Press(Source::Midi, 4);
        QCOMPARE(Current(), Mode::SoundPaused);
        QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        QCOMPARE(Current(), Mode::Idle);
    }

    void noSessionStartsOverPlay()
    {
        QTest::mouseClick(m_dlg->GetDlgItem(CVelmoraDlg::IDC_PLAY), Qt::LeftButton);
        QVERIFY(!m_dlg->Practice().Start(1, [] { return std::optional<TrialPlan>(ShortPlan()); }));
        QCOMPARE(Current(), Mode::QuestionSounding);
    }
};

QTEST_MAIN(PracticeTest)
#include "PracticeTest.moc"
