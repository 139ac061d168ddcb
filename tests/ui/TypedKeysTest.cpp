#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <map>

#include "DialogWaits.h"
#include "KeyboardPicture.h"
#include "MidiNotes.h"
#include "RecordingSoundOutput.h"
#include "ResourceModule.h"
#include "VelmoraDlg.h"

namespace {
// XKB key codes of the letters the tests press.
constexpr quint32 KEY_A = 38;
constexpr quint32 KEY_W = 25;
constexpr quint32 KEY_D = 40;
constexpr quint32 KEY_K = 45;
constexpr quint32 KEY_Q = 24;

using Messages = std::vector<std::uint32_t>;

Messages Sounded(std::uint8_t note)
{
    return {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(note), MidiMessage::NoteOff(note)};
}

// What the player does on the computer's keyboard, step by step: "K+" a key going down, "K-" going
// up, "K*" an auto-repeat marked as such (a release and a press), "K~" an auto-repeat the window
// system did not mark: a release and a press with the same time, handled in two turns.
using Steps = QStringList;

struct KeyOf {
    Qt::Key key;
    quint32 scanCode;
    Qt::KeyboardModifier modifier;  // the one the key holds, if any
};

KeyOf Named(const QString& name)
{
    static const std::map<QString, KeyOf> keys = {
        {QStringLiteral("A"), {Qt::Key_A, KEY_A, Qt::NoModifier}},
        {QStringLiteral("J"), {Qt::Key_J, 44, Qt::NoModifier}},
        {QStringLiteral("K"), {Qt::Key_K, KEY_K, Qt::NoModifier}},
        {QStringLiteral("Ctrl"), {Qt::Key_Control, 37, Qt::ControlModifier}},
        {QStringLiteral("Alt"), {Qt::Key_Alt, 64, Qt::AltModifier}},
        {QStringLiteral("Super"), {Qt::Key_Super_L, 133, Qt::MetaModifier}},
        {QStringLiteral("Shift"), {Qt::Key_Shift, 50, Qt::ShiftModifier}},
    };
    return keys.at(name);
}
}  // namespace

// The letter keys through the real dialog, with key events as the window system delivers them: to
// the dialog's window, which hands each to the control that has the focus as it arrives, going on to
// the dialog when the control does not take it.
class TypedKeysTest : public QObject {
    Q_OBJECT

    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;

    KeyboardPicture* Keyboard() { return qobject_cast<KeyboardPicture*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_KEYBOARD)); }
    QPushButton* Judge() { return qobject_cast<QPushButton*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_JUDGE)); }
    QImage Picture(int number) { return ResourceModule().LoadBitmap(number).toImage(); }

    void Send(QEvent::Type type, quint32 scanCode, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false)
    {
        const QString text = scanCode == KEY_A ? QStringLiteral("a") : QStringLiteral("x");
        QKeyEvent event(type, scanCode == KEY_A ? Qt::Key_A : Qt::Key_X, modifiers, scanCode, 0, 0, text, autoRepeat);
        QApplication::sendEvent(m_dlg->windowHandle(), &event);
    }
    void Down(quint32 scanCode, bool autoRepeat = false) { Send(QEvent::KeyPress, scanCode, {}, autoRepeat); }
    void Up(quint32 scanCode, bool autoRepeat = false) { Send(QEvent::KeyRelease, scanCode, {}, autoRepeat); }

    // The modifiers held down, as the window system reports them with each key event.
    Qt::KeyboardModifiers m_modifiers;

    // The window system's time: each step comes later than the one before, while the release and
    // the press of an auto-repeat come at the same time.
    quint64 m_time = 0;

    void SendKey(QEvent::Type type, const KeyOf& key, bool autoRepeat = false)
    {
        // A modifier's own press carries it already, its release no longer.
        m_modifiers.setFlag(key.modifier, type == QEvent::KeyPress);
        const QString text = key.modifier == Qt::NoModifier && !(m_modifiers & Qt::ControlModifier)
                                 ? QKeySequence(key.key).toString().toLower()
                                 : QString();
        QKeyEvent event(type, key.key, m_modifiers, key.scanCode, 0, 0, text, autoRepeat);
        event.setTimestamp(m_time);
        QApplication::sendEvent(m_dlg->windowHandle(), &event);
    }

    void Run(const Steps& steps)
    {
        for (const QString& step : steps) {
            const KeyOf key = Named(step.chopped(1));
            m_time += 10;
            switch (step.back().toLatin1()) {
            case '+':
                SendKey(QEvent::KeyPress, key);
                break;
            case '-':
                SendKey(QEvent::KeyRelease, key);
                break;
            case '*':
                SendKey(QEvent::KeyRelease, key, true);
                SendKey(QEvent::KeyPress, key, true);
                break;
            case '~':
                SendKey(QEvent::KeyRelease, key);
                QCoreApplication::processEvents();
                SendKey(QEvent::KeyPress, key);
                break;
            default:
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Clicks Play and runs `steps` while the question sounds. What they gave is held back and handed
    // on as the event loop turns next, before any later input, as a busy window finds its input.
    void ClickPlayWhile(const Steps& steps)
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            Run(steps);
            ran = true;
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_PLAY)), Qt::LeftButton);
        QVERIFY(WaitForQuestionEnd(*m_dlg));
        QVERIFY(ran);
        QCoreApplication::processEvents();
    }

    // J (B4, which no step plays) pressed and released after the steps: its release takes effect
    // after any release before it would have, so once it has, all the steps sounded is known.
    void ExpectAfterwards(const Messages& sent)
    {
        Run({QStringLiteral("J+"), QStringLiteral("J-")});
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(71));
        Messages steps = m_sound.Values();
        // The last one: the question may be B4 too.
        const auto last = std::find(steps.rbegin(), steps.rend(), MidiMessage::NoteOn(71));
        QVERIFY(last != steps.rend());
        const auto on = last.base() - 1;
        QVERIFY(on != steps.begin() && *(on - 1) == MidiMessage::ProgramChange(0));
        steps.erase(on - 1, on + 1);
        steps.pop_back();
        QCOMPARE(steps, sent);
    }

private slots:
    void init()
    {
        m_sound = RecordingSoundOutput();
        m_modifiers = {};
        m_time = 0;
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
        m_sound.Clear();
    }
    void cleanup() { m_dlg.reset(); }

    void letterPlaysItsKeyUntilReleased_data()
    {
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("key");
        QTest::newRow("A is C4") << KEY_A << 0;
        QTest::newRow("W is C sharp 4") << KEY_W << 1;
        QTest::newRow("D is E4") << KEY_D << 4;
        QTest::newRow("K is C5") << KEY_K << 12;
    }
    void letterPlaysItsKeyUntilReleased()
    {
        QFETCH(quint32, scanCode);
        QFETCH(int, key);
        const auto note = static_cast<std::uint8_t>(60 + key);
        Down(scanCode);
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), int(note));
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(200 + key));
        const std::vector<std::uint32_t> started = {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(note)};
        QCOMPARE(m_sound.Values(), started);
        QVERIFY(!Judge()->isEnabled());
        Up(scanCode);
        QVERIFY(!Judge()->isEnabled());
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(note));
        QVERIFY(Judge()->isEnabled());
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(200 + key));
    }

    void severalHeldLettersEachSoundUntilTheirOwnRelease()
    {
        Down(KEY_A);
        Down(KEY_D);
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), 64);
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(204));
        Up(KEY_A);
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(60));
        const auto sent = m_sound.Values();
        QCOMPARE(std::count(sent.begin(), sent.end(), MidiMessage::NoteOff(64)), 0);
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), 64);
        Up(KEY_D);
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(64));
    }

    // The question sounds alone: a letter held when Play is pressed stops sounding, and its
    // release ends nothing afterwards.
    void heldLetterStopsWhenPlayIsPressed()
    {
        const auto& q = m_dlg->Quiz();
        const quint32 held = q.m_nQuestionNote == 60 ? KEY_D : KEY_A;
        const auto note = static_cast<std::uint8_t>(held == KEY_A ? 60 : 64);
        Down(held);
        QTest::mouseClick(qobject_cast<QPushButton*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_PLAY)), Qt::LeftButton);
        QVERIFY(WaitForQuestionEnd(*m_dlg));
        Up(held);
        // K's release, made after, takes effect after the held letter's would have.
        Down(KEY_K);
        Up(KEY_K);
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(72));
        const std::vector<std::uint32_t> sent = {MidiMessage::ProgramChange(0),
                                                 MidiMessage::NoteOn(note),
                                                 MidiMessage::NoteOff(note),
                                                 MidiMessage::ProgramChange(q.m_nQuestionProgram),
                                                 MidiMessage::NoteOn(q.m_nQuestionNote),
                                                 MidiMessage::NoteOff(q.m_nQuestionNote),
                                                 MidiMessage::ProgramChange(0),
                                                 MidiMessage::NoteOn(72),
                                                 MidiMessage::NoteOff(72)};
        QCOMPARE(m_sound.Values(), sent);
    }

    void autoRepeatMakesNoSecondNote_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("repeats marked as such") << true;
        QTest::newRow("repeats as unmarked release and press") << false;
    }
    void autoRepeatMakesNoSecondNote()
    {
        QFETCH(bool, marked);
        Down(KEY_A);
        for (int i = 0; i < 3; ++i) {
            Send(QEvent::KeyRelease, KEY_A, {}, marked);
            Down(KEY_A, marked);
            QCoreApplication::processEvents();
        }
        // D's release, made after the repeats, takes effect after any of theirs would have.
        Down(KEY_D);
        Up(KEY_D);
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(64));
        const std::vector<std::uint32_t> once = {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(60),
                                                 MidiMessage::ProgramChange(0), MidiMessage::NoteOn(64),
                                                 MidiMessage::NoteOff(64)};
        QCOMPARE(m_sound.Values(), once);
        Up(KEY_A);
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(60));
        QCOMPARE(m_sound.Values().size(), once.size() + 1);
    }

    void otherKeysAndShortcutsPlayNothing_data()
    {
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Q") << KEY_Q << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+A") << KEY_A << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Alt+D") << KEY_D << Qt::KeyboardModifiers(Qt::AltModifier);
    }
    void otherKeysAndShortcutsPlayNothing()
    {
        QFETCH(quint32, scanCode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Send(QEvent::KeyPress, scanCode, modifiers);
        Send(QEvent::KeyRelease, scanCode, modifiers);
        QVERIFY(m_sound.messages.empty());
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(101));
    }

    // A letter's release ends its note whatever modifiers came with it; a letter pressed with Ctrl,
    // Alt or Super is a shortcut and plays nothing, also while it goes on being held.
    void modifiersNeverLeaveANoteOnNorStartOne_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("sounds");
        for (const char* modifier : {"Ctrl", "Alt", "Super", "Shift"}) {
            const QString m = QString::fromLatin1(modifier);
            QTest::addRow("%s pressed during the hold, released after the letter", modifier)
                << Steps{"K+", m + "+", "K-", m + "-"} << true;
            QTest::addRow("%s pressed during the hold, repeats, released after the letter", modifier)
                << Steps{"K+", m + "+", "K*", "K~", "K-", m + "-"} << true;
        }
        QTest::newRow("Ctrl pressed and released during the hold") << Steps{"K+", "Ctrl+", "Ctrl-", "K-"} << true;
        QTest::newRow("letter pressed with Ctrl") << Steps{"Ctrl+", "K+", "K*", "K~", "K-", "Ctrl-"} << false;
        QTest::newRow("letter pressed with Alt, held on after Alt goes up")
            << Steps{"Alt+", "K+", "Alt-", "K*", "K~", "K-"} << false;
        QTest::newRow("letter pressed with Ctrl, held on, Ctrl again")
            << Steps{"Ctrl+", "K+", "Ctrl-", "K~", "Ctrl+", "K~", "Ctrl-", "K-"} << false;
        QTest::newRow("the letter alone after a shortcut with it")
            << Steps{"Ctrl+", "K+", "K-", "Ctrl-", "K+", "K-"} << true;
    }
    void modifiersNeverLeaveANoteOnNorStartOne()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, sounds);
        Run(steps);
        ExpectAfterwards(sounds ? Sounded(72) : Messages{});
    }

    // A letter whose note was ended while it was down (by Play, or by the pointer on the picture)
    // sounds again only when it is released and pressed anew, whatever its auto-repeats look like.
    void letterEndedWhileHeldStaysSilent_data()
    {
        QTest::addColumn<QString>("endedBy");
        QTest::newRow("Play") << QStringLiteral("Play");
        QTest::newRow("pointer on another key") << QStringLiteral("pointer");
    }
    void letterEndedWhileHeldStaysSilent()
    {
        QFETCH(QString, endedBy);
        const auto& q = m_dlg->Quiz();
        Run({"A+"});
        Messages sent = {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(60), MidiMessage::NoteOff(60)};
        if (endedBy == QStringLiteral("Play")) {
            // The window system goes on repeating the held letter while the question sounds.
            ClickPlayWhile({"A*", "A~", "A*"});
            sent.insert(sent.end(), {MidiMessage::ProgramChange(q.m_nQuestionProgram),
                                     MidiMessage::NoteOn(q.m_nQuestionNote), MidiMessage::NoteOff(q.m_nQuestionNote)});
        } else {
            QTest::mousePress(Keyboard(), Qt::LeftButton, {}, QPoint(100, 100));
            QTest::mouseRelease(Keyboard(), Qt::LeftButton, {}, QPoint(100, 100));
            for (const auto message : Sounded(64))
                sent.push_back(message);
        }
        Run({"A*", "A~", "A~", "A*"});
        Run({"A-"});
        ExpectAfterwards(sent);
        if (QTest::currentTestFailed())
            return;
        m_sound.Clear();
        // Pressed anew, it sounds again.
        Run({"A+", "A-"});
        ExpectAfterwards(Sounded(60));
    }

    // A letter typed while the question sounds is handed on once it has ended, when the Play button
    // has the focus again (disabled meanwhile, it passed the focus on to the question list, whose
    // edit field takes letters as text), and sounds its key.
    void letterTypedDuringPlaySoundsAfterwards()
    {
        const auto& q = m_dlg->Quiz();
        const auto* list = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_QUESTION_INSTRUMENT));
        const QString listText = list->currentText();
        ClickPlayWhile({"K+", "K-"});
        Messages sent = {MidiMessage::ProgramChange(q.m_nQuestionProgram), MidiMessage::NoteOn(q.m_nQuestionNote),
                         MidiMessage::NoteOff(q.m_nQuestionNote)};
        for (const auto message : Sounded(72))
            sent.push_back(message);
        ExpectAfterwards(sent);
        QCOMPARE(list->currentText(), listText);
    }

    void lettersTypeIntoAListsEditField_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("question list") << int(CVelmoraDlg::IDC_QUESTION_INSTRUMENT);
        QTest::newRow("keyboard list") << int(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT);
    }
    void lettersTypeIntoAListsEditField()
    {
        QFETCH(int, list);
        auto* combo = qobject_cast<QComboBox*>(m_dlg->GetDlgItem(list));
        combo->lineEdit()->selectAll();
        combo->setFocus();
        QCOMPARE(QApplication::focusWidget(), combo);
        Down(KEY_A);
        Up(KEY_A);
        QCOMPARE(combo->currentText(), QStringLiteral("a"));
        QVERIFY(m_sound.messages.empty());
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(101));
    }

    void pointerPressEndsHeldLetters()
    {
        Down(KEY_A);
        QTest::mousePress(Keyboard(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), 64);
        const std::vector<std::uint32_t> sent = {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(60),
                                                 MidiMessage::NoteOff(60), MidiMessage::ProgramChange(0),
                                                 MidiMessage::NoteOn(64)};
        QCOMPARE(m_sound.Values(), sent);
        QTest::mouseRelease(Keyboard(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(m_sound.Values().back(), MidiMessage::NoteOff(64));
        Up(KEY_A);
        QCOMPARE(m_sound.Values().size(), sent.size() + 1);
    }

    void leavingTheWindowEndsHeldLetters()
    {
        Down(KEY_A);
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!m_dlg->isActiveWindow());
        QTRY_COMPARE(m_sound.Values().back(), MidiMessage::NoteOff(60));
    }
};

QTEST_MAIN(TypedKeysTest)
#include "TypedKeysTest.moc"
