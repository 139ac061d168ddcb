#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "DialogWaits.h"
#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "MidiNotes.h"
#include "RecordingSoundOutput.h"
#include "ResourceModule.h"
#include "VelmoraDlg.h"

namespace {
using Messages = std::vector<std::uint32_t>;

// What the player does, step by step: "D60/100" a MIDI key going down at velocity 100, "U60" its
// key going up, "P0" and "R0" the pointer pressing and releasing the picture's key 0.
using Steps = QStringList;

QPoint KeyPoint(int key)
{
    const KeyboardGeometry::Point centre = KeyboardGeometry::KeyCentre(key);
    return {centre.x, centre.y};
}

Messages Started(std::uint8_t note, std::uint8_t velocity)
{
    return {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(note, velocity)};
}

Messages operator+(Messages a, const Messages& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

// A MIDI keyboard's keys through the real dialog's input interface, as the application hands them
// over on the UI thread.
class NoteInputTest : public QObject {
    Q_OBJECT

    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;

    NoteInput& Input() { return *m_dlg; }
    KeyboardPicture* Keyboard() { return qobject_cast<KeyboardPicture*>(m_dlg->GetDlgItem(CVelmoraDlg::IDC_KEYBOARD)); }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(m_dlg->GetDlgItem(id)); }
    QImage Picture(int number) { return ResourceModule().LoadBitmap(number).toImage(); }

    void Run(const Steps& steps)
    {
        for (const QString& step : steps) {
            const QStringList figures = step.mid(1).split(u'/');
            const int number = figures[0].toInt();
            const auto note = static_cast<std::uint8_t>(number);
            switch (step[0].toLatin1()) {
            case 'D':
                Input().KeyDown(note, static_cast<std::uint8_t>(figures[1].toInt()));
                break;
            case 'U':
                Input().KeyUp(note);
                break;
            case 'P':
                QTest::mousePress(Keyboard(), Qt::LeftButton, {}, KeyPoint(number));
                break;
            case 'R':
                QTest::mouseRelease(Keyboard(), Qt::LeftButton, {}, KeyPoint(number));
                break;
            default:
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Clicks Play and runs `during` while the question sounds; returns once it has ended.
    void Play(const Steps& during)
    {
        auto* play = Button(CVelmoraDlg::IDC_PLAY);
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            QVERIFY2(!play->isEnabled(), "the question note is not sounding");
            Run(during);
            ran = true;
        });
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(WaitForQuestionEnd(*m_dlg));
        QVERIFY(ran);
    }

    Messages m_sentWhenBoxOpened;

    // Opens a box over the window, the verdict (Judge) or another one as the help is, runs
    // `during` while it is open, then closes it.
    void WithBoxOpen(bool verdict, const Steps& during)
    {
        bool ran = false;
        QTimer whileOpen;
        whileOpen.setSingleShot(true);
        connect(&whileOpen, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_sentWhenBoxOpened = m_sound.Values();
            Run(during);
            ran = true;
            box->button(QMessageBox::Ok)->click();
        });
        whileOpen.start(0);
        if (verdict) {
            QTest::mouseClick(Button(CVelmoraDlg::IDC_JUDGE), Qt::LeftButton);
            QVERIFY(WaitForBoxClosed(*m_dlg));
        } else {
            QMessageBox help(QMessageBox::NoIcon, QStringLiteral("Velmora"), QStringLiteral("?"), QMessageBox::Ok,
                             m_dlg.get());
            help.exec();
        }
        QVERIFY2(ran, "no box was open");
    }

    Messages Question()
    {
        const auto& q = m_dlg->Quiz();
        return {MidiMessage::ProgramChange(q.m_nQuestionProgram), MidiMessage::NoteOn(q.m_nQuestionNote)};
    }

private slots:
    void init()
    {
        m_sound = RecordingSoundOutput();
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound, [] { return std::time_t(1'700'000'000); });
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_sound.Clear();
    }
    void cleanup() { m_dlg.reset(); }

    void keySoundsAtItsVelocityUntilReleased_data()
    {
        QTest::addColumn<int>("note");
        QTest::addColumn<int>("velocity");
        QTest::addColumn<int>("key");  // of the picture; -1 for none
        QTest::newRow("C4, softest") << 60 << 1 << 0;
        QTest::newRow("F sharp 4") << 66 << 64 << 6;
        QTest::newRow("C5, loudest") << 72 << 127 << 12;
        QTest::newRow("B3, below the picture") << 59 << 100 << -1;
        QTest::newRow("C sharp 5, above the picture") << 73 << 100 << -1;
        QTest::newRow("lowest MIDI note") << 0 << 30 << -1;
        QTest::newRow("highest MIDI note") << 127 << 30 << -1;
    }
    void keySoundsAtItsVelocityUntilReleased()
    {
        QFETCH(int, note);
        QFETCH(int, velocity);
        QFETCH(int, key);
        const auto n = static_cast<std::uint8_t>(note);
        const auto picture = key < 0 ? 101 : 200 + key;
        const auto pick = key < 0 ? m_dlg->Quiz().m_nSelectedNote : n;
        auto* judge = Button(CVelmoraDlg::IDC_JUDGE);

        Input().KeyDown(n, static_cast<std::uint8_t>(velocity));
        QCOMPARE(m_sound.Values(), Started(n, static_cast<std::uint8_t>(velocity)));
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), int(pick));
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(picture));
        QVERIFY(!judge->isEnabled());

        Input().KeyUp(n);
        QCOMPARE(m_sound.Values(), Started(n, static_cast<std::uint8_t>(velocity)) + Messages{MidiMessage::NoteOff(n)});
        QCOMPARE(judge->isEnabled(), key >= 0);
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), int(pick));
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(picture));
    }

    void eachHoldEndsWithItsOwnRelease_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Messages>("sent");
        QTest::addColumn<int>("pick");
        using namespace MidiMessage;
        QTest::newRow("several held, the last one pressed is the pick")
            << Steps{"D60/100", "D64/90", "D67/80", "U64", "U60", "U67"}
            << Started(60, 100) + Started(64, 90) + Started(67, 80) + Messages{NoteOff(64), NoteOff(60), NoteOff(67)}
            << 67;
        QTest::newRow("a note outside the picture keeps the pick")
            << Steps{"D64/80", "D40/80", "U64", "U40"}
            << Started(64, 80) + Started(40, 80) + Messages{NoteOff(64), NoteOff(40)} << 64;
        QTest::newRow("struck again while held, one release ends it")
            << Steps{"D62/50", "D62/90", "U62", "U62", "P2", "R2"}
            << Started(62, 50) + Started(62, 90) + Messages{NoteOff(62)} + Started(62, 127) + Messages{NoteOff(62)}
            << 62;
        QTest::newRow("a release without its press")
            << Steps{"U61", "P1", "R1"} << Started(61, 127) + Messages{NoteOff(61)} << 61;
        QTest::newRow("held by the pointer too, sounds until both let go")
            << Steps{"P0", "D60/70", "U60", "R0"} << Started(60, 127) + Started(60, 70) + Messages{NoteOff(60)} << 60;
        QTest::newRow("held by MIDI, the pointer's release does not end it")
            << Steps{"D60/70", "P0", "R0", "U60"} << Started(60, 70) + Started(60, 127) + Messages{NoteOff(60)} << 60;
    }
    void eachHoldEndsWithItsOwnRelease()
    {
        QFETCH(Steps, steps);
        QFETCH(Messages, sent);
        QFETCH(int, pick);
        Run(steps);
        QCOMPARE(m_sound.Values(), sent);
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), pick);
        QVERIFY(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled());
    }

    // Keys held from before Play end when it starts, so the question sounds alone and a release
    // during it ends nothing, not even the question note when it is that key's.
    void keysDuringPlayNeitherSoundNorPick_data()
    {
        QTest::addColumn<Steps>("before");
        QTest::addColumn<Steps>("during");
        QTest::addColumn<Steps>("after");
        QTest::addColumn<bool>("heldBefore");
        QTest::addColumn<bool>("questionKey");
        QTest::newRow("down during Play, up after") << Steps{} << Steps{"D%1/100"} << Steps{"U%1"} << false << false;
        QTest::newRow("down and up during Play") << Steps{} << Steps{"D%1/100", "U%1"} << Steps{} << false << false;
        QTest::newRow("outside the picture, down during Play, up after")
            << Steps{} << Steps{"D30/100"} << Steps{"U30"} << false << false;
        QTest::newRow("down before Play, up during") << Steps{"D%1/100"} << Steps{"U%1"} << Steps{} << true << false;
        QTest::newRow("down before Play, up after") << Steps{"D%1/100"} << Steps{} << Steps{"U%1"} << true << false;
        QTest::newRow("down before Play, struck again during, up after")
            << Steps{"D%1/100"} << Steps{"D%1/60"} << Steps{"U%1"} << true << false;
        QTest::newRow("the question's key down before Play, up during")
            << Steps{"D%1/100"} << Steps{"U%1"} << Steps{} << true << true;
    }
    void keysDuringPlayNeitherSoundNorPick()
    {
        QFETCH(Steps, before);
        QFETCH(Steps, during);
        QFETCH(Steps, after);
        QFETCH(bool, heldBefore);
        QFETCH(bool, questionKey);
        const auto& q = m_dlg->Quiz();
        const auto other = static_cast<std::uint8_t>(q.m_nQuestionNote == 60 ? 61 : 60);
        const auto note = questionKey ? static_cast<std::uint8_t>(q.m_nQuestionNote) : other;
        const auto withNote = [note](Steps steps) {
            for (auto& step : steps)
                step.replace(QStringLiteral("%1"), QString::number(note));
            return steps;
        };
        const int pickBefore = q.m_nSelectedNote;
        Run(withNote(before));
        Play(withNote(during));
        Run(withNote(after));

        const Messages questionEnd{MidiMessage::NoteOff(q.m_nQuestionNote)};
        Messages sent = Question() + questionEnd;
        if (heldBefore)
            sent = Started(note, 100) + Messages{MidiMessage::NoteOff(note)} + sent;
        QCOMPARE(m_sound.Values(), sent);
        QCOMPARE(int(q.m_nSelectedNote), heldBefore ? int(note) : pickBefore);
        QCOMPARE(Button(CVelmoraDlg::IDC_JUDGE)->isEnabled(), heldBefore);
    }

    // The mouse and the letters do not reach the window behind a box, nor do MIDI keys: the pick
    // and the picture stay those the box answers for. Keys held when it opens end.
    void keysWhileABoxIsOpenNeitherSoundNorPick_data()
    {
        QTest::addColumn<bool>("verdict");
        QTest::addColumn<Steps>("before");
        QTest::addColumn<Steps>("during");
        QTest::addColumn<Steps>("after");
        QTest::addColumn<int>("note");
        for (const bool verdict : {true, false}) {
            const char* box = verdict ? "verdict box" : "help box";
            QTest::addRow("%s: down while open, up after", box)
                << verdict << Steps{} << Steps{"D%1/100"} << Steps{"U%1"} << 67;
            QTest::addRow("%s: down and up while open", box)
                << verdict << Steps{} << Steps{"D%1/100", "U%1"} << Steps{} << 67;
            QTest::addRow("%s: outside the picture, down while open, up after", box)
                << verdict << Steps{} << Steps{"D%1/100"} << Steps{"U%1"} << 30;
            QTest::addRow("%s: held when it opens, up while open", box)
                << verdict << Steps{"D%1/100"} << Steps{"U%1"} << Steps{} << 67;
            QTest::addRow("%s: held when it opens, struck again while open, up after", box)
                << verdict << Steps{"D%1/100"} << Steps{"D%1/60"} << Steps{"U%1"} << 67;
        }
    }
    void keysWhileABoxIsOpenNeitherSoundNorPick()
    {
        QFETCH(bool, verdict);
        QFETCH(Steps, before);
        QFETCH(Steps, during);
        QFETCH(Steps, after);
        QFETCH(int, note);
        const auto withNote = [note](Steps steps) {
            for (auto& step : steps)
                step.replace(QStringLiteral("%1"), QString::number(note));
            return steps;
        };
        // The pick the verdict is about: C4.
        Run({"P0", "R0"});
        m_sound.Clear();
        const bool heldBefore = !before.isEmpty();
        Run(withNote(before));
        WithBoxOpen(verdict, withNote(during));
        Run(withNote(after));

        const auto n = static_cast<std::uint8_t>(note);
        const Messages sent = heldBefore ? Started(n, 100) + Messages{MidiMessage::NoteOff(n)} : Messages{};
        QCOMPARE(m_sentWhenBoxOpened, sent);
        QCOMPARE(m_sound.Values(), sent);
        const bool picked = heldBefore && note >= 60 && note <= 72;
        QCOMPARE(int(m_dlg->Quiz().m_nSelectedNote), picked ? note : 60);
        QCOMPARE(Keyboard()->Picture().toImage(), Picture(picked ? 200 + note - 60 : 200));
        QCOMPARE(m_sound.feedback.size(), std::size_t(verdict ? 1 : 0));
    }

    // A MIDI keyboard's releases do not go through the window, so its held keys outlast the focus.
    void heldKeyOutlastsTheWindowsFocus()
    {
        Input().KeyDown(64, 100);
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!m_dlg->isActiveWindow());
        QCoreApplication::processEvents();
        QCOMPARE(m_sound.Values(), Started(64, 100));
        Input().KeyUp(64);
        QCOMPARE(m_sound.Values().back(), MidiMessage::NoteOff(64));
    }

    void heldKeysEndWhenTheDialogCloses()
    {
        Input().KeyDown(60, 100);
        Input().KeyDown(90, 100);
        m_dlg->reject();
        m_dlg.reset();
        const Messages sent =
            Started(60, 100) + Started(90, 100) + Messages{MidiMessage::NoteOff(60), MidiMessage::NoteOff(90)};
        QCOMPARE(m_sound.Values(), sent);
        QCOMPARE(m_sound.closes, 1);
    }
};

QTEST_MAIN(NoteInputTest)
#include "NoteInputTest.moc"
