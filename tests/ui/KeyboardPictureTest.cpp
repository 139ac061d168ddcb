// The keyboard picture control in the game's dialog, driven by mouse and key events through the
// window system layer (so Qt's implicit mouse grab and double-click detection apply).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "KeyboardPictures.h"
#include "MidiNotes.h"
#include "ResourceModule.h"
#include "VelmoraDlg.h"
#include "WatchedSoundOutput.h"

namespace {

using Messages = std::vector<std::uint32_t>;

// The keyboard list's first entry, selected at start.
constexpr std::int32_t PROGRAM = 0;

std::uint8_t NoteOf(int key)
{
    return static_cast<std::uint8_t>(60 + key);
}

Messages Held(int key)
{
    return {MidiMessage::ProgramChange(PROGRAM), MidiMessage::NoteOn(NoteOf(key))};
}

Messages HeldAndReleased(int key)
{
    auto m = Held(key);
    m.push_back(MidiMessage::NoteOff(NoteOf(key)));
    return m;
}

enum class ReleasePlace { OnThePress, OverJudge, OutsideTheWindow };
enum class OtherInput { SpaceOnChange, ArrowDownOnList, WheelOnList };
enum class HoldEnd { ControlHidden, WindowHidden, WindowDeactivated, ReleaseNeverDelivered };

}  // namespace

Q_DECLARE_METATYPE(ReleasePlace)
Q_DECLARE_METATYPE(OtherInput)
Q_DECLARE_METATYPE(HoldEnd)

class KeyboardPictureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlTakesThePicturesSize();
    void holdWithTheButtonUpEndsAtOnce();
    void rightButtonReportsNothing();

    void pressOnAKeyShowsItThenSoundsUntilRelease_data();
    void pressOnAKeyShowsItThenSoundsUntilRelease();
    void missShowsTheUnpressedKeyboardAndSoundsNothing_data();
    void missShowsTheUnpressedKeyboardAndSoundsNothing();
    void everyHitSendsItsProgramChange();
    void secondPressOfADoubleClickDoesNothing();
    void draggingToAnotherKeyChangesNothing();
    void pressPositionFollowsTheControlsPlace();
    void otherInputDuringAHoldIsIgnored_data();
    void otherInputDuringAHoldIsIgnored();
    void holdEndsWhenTheReleaseCannotArrive_data();
    void holdEndsWhenTheReleaseCannotArrive();
    void destroyingTheControlEndsTheHold();
    void twoKeysShowBothNamesApart_data();
    void twoKeysShowBothNamesApart();

private:
    // The dialog's controls and what the sound output saw.
    struct Harness {
        // What the picture showed, and how many times it had been painted, when a message went out.
        struct Snapshot {
            QImage picture;
            int paints;
        };

        WatchedSoundOutput sound;
        std::vector<Snapshot> snapshots;
        int paints = 0;
        // Declared after what it reports to: a dialog destroyed during a hold still stops the note.
        std::unique_ptr<CVelmoraDlg> dlg;
        KeyboardPicture* keyboard = nullptr;
        QPushButton* judge = nullptr;
        QPushButton* change = nullptr;
        QComboBox* instruments = nullptr;

        const QuizState& Quiz() const { return dlg->Quiz(); }
        QPoint WindowPoint(QPoint picturePoint) const { return keyboard->mapTo(dlg.get(), picturePoint); }
    };

    QWindow* Window() const { return m_harness->dlg->windowHandle(); }
    void Press(QPoint picturePoint);
    void Release(QPoint picturePoint);
    QImage Bitmap(int number) const;
    void Perform(OtherInput input);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Harness> m_harness;
};

void KeyboardPictureTest::init()
{
    m_harness = std::make_unique<Harness>();
    auto& h = *m_harness;
    h.dlg = std::make_unique<CVelmoraDlg>(h.sound);
    h.keyboard = qobject_cast<KeyboardPicture*>(h.dlg->GetDlgItem(CVelmoraDlg::IDC_KEYBOARD));
    h.judge = qobject_cast<QPushButton*>(h.dlg->GetDlgItem(CVelmoraDlg::IDC_JUDGE));
    h.change = qobject_cast<QPushButton*>(h.dlg->GetDlgItem(CVelmoraDlg::IDC_CHANGE));
    h.instruments = qobject_cast<QComboBox*>(h.dlg->GetDlgItem(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT));
    h.keyboard->installEventFilter(this);
    h.sound.beforeMessage = [&h] { h.snapshots.push_back({h.keyboard->Picture().toImage(), h.paints}); };
    h.dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dlg.get()));
}

void KeyboardPictureTest::cleanup()
{
    m_harness.reset();
}

bool KeyboardPictureTest::eventFilter(QObject* watched, QEvent* event)
{
    if (m_harness && watched == m_harness->keyboard && event->type() == QEvent::Paint)
        ++m_harness->paints;
    return QObject::eventFilter(watched, event);
}

void KeyboardPictureTest::Press(QPoint picturePoint)
{
    QTest::mousePress(Window(), Qt::LeftButton, {}, m_harness->WindowPoint(picturePoint));
}

void KeyboardPictureTest::Release(QPoint picturePoint)
{
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, m_harness->WindowPoint(picturePoint));
}

QImage KeyboardPictureTest::Bitmap(int number) const
{
    const QImage image = ResourceModule().LoadBitmap(number).toImage();
    Q_ASSERT(!image.isNull());
    return image;
}

void KeyboardPictureTest::controlTakesThePicturesSize()
{
    KeyboardPicture picture;
    QCOMPARE(picture.size(), QSize(321, 128));
    QPixmap small(50, 20);
    small.fill(Qt::blue);
    picture.SetPicture(small);
    QCOMPARE(picture.size(), QSize(50, 20));
    QCOMPARE(picture.Picture().cacheKey(), small.cacheKey());
    picture.SetPicture(QPixmap());
    QVERIFY(picture.Picture().isNull());
    QCOMPARE(picture.size(), QSize(50, 20));
}

void KeyboardPictureTest::holdWithTheButtonUpEndsAtOnce()
{
    QSignalSpy released(m_harness->keyboard, &KeyboardPicture::HoldReleased);
    m_harness->keyboard->HoldUntilRelease();
    QCOMPARE(released.count(), 1);
    QVERIFY(!m_harness->keyboard->IsHolding());
}

void KeyboardPictureTest::rightButtonReportsNothing()
{
    QSignalSpy clicked(m_harness->keyboard, &KeyboardPicture::Clicked);
    QTest::mouseClick(Window(), Qt::RightButton, {}, m_harness->WindowPoint({60, 100}));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(m_harness->sound.messages.empty());
}

void KeyboardPictureTest::pressOnAKeyShowsItThenSoundsUntilRelease_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("key");
    QTest::addColumn<ReleasePlace>("releasePlace");

    QTest::newRow("(40, 65): low C at its right edge") << QPoint(40, 65) << 0 << ReleasePlace::OnThePress;
    QTest::newRow("(41, 65): D") << QPoint(41, 65) << 2 << ReleasePlace::OverJudge;
    QTest::newRow("(40, 64): C sharp") << QPoint(40, 64) << 1 << ReleasePlace::OutsideTheWindow;
    QTest::newRow("(28, 0): C sharp's corner") << QPoint(28, 0) << 1 << ReleasePlace::OnThePress;
    QTest::newRow("(52, 64): C sharp's corner") << QPoint(52, 64) << 1 << ReleasePlace::OverJudge;
    QTest::newRow("(320, 127): high C") << QPoint(320, 127) << 12 << ReleasePlace::OutsideTheWindow;
    QTest::newRow("(0, 127): low C") << QPoint(0, 127) << 0 << ReleasePlace::OnThePress;
    QTest::newRow("D sharp") << QPoint(80, 30) << 3 << ReleasePlace::OverJudge;
    QTest::newRow("E") << QPoint(100, 100) << 4 << ReleasePlace::OnThePress;
    QTest::newRow("F") << QPoint(140, 100) << 5 << ReleasePlace::OutsideTheWindow;
    QTest::newRow("F sharp") << QPoint(160, 30) << 6 << ReleasePlace::OnThePress;
    QTest::newRow("G") << QPoint(180, 100) << 7 << ReleasePlace::OverJudge;
    QTest::newRow("G sharp") << QPoint(200, 30) << 8 << ReleasePlace::OnThePress;
    QTest::newRow("A") << QPoint(220, 100) << 9 << ReleasePlace::OutsideTheWindow;
    QTest::newRow("A sharp") << QPoint(240, 30) << 10 << ReleasePlace::OnThePress;
    QTest::newRow("B") << QPoint(260, 100) << 11 << ReleasePlace::OverJudge;
}

void KeyboardPictureTest::pressOnAKeyShowsItThenSoundsUntilRelease()
{
    QFETCH(QPoint, point);
    QFETCH(int, key);
    QFETCH(ReleasePlace, releasePlace);
    auto& h = *m_harness;
    QSignalSpy judged(h.judge, &QPushButton::clicked);
    QSignalSpy clicked(h.keyboard, &KeyboardPicture::Clicked);
    const int paintsBefore = h.paints;

    Press(point);
    QCOMPARE(h.keyboard->PressPosition(), point);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(clicked.front().front().value<KeyHit>() == KeyHit::Key(key));
    QCOMPARE(h.Quiz().m_nSelectedNote, NoteOf(key));
    QCOMPARE(h.sound.Values(), Held(key));
    QVERIFY(h.snapshots.front().picture == Bitmap(200 + key));
    QVERIFY2(h.snapshots.front().paints > paintsBefore, "the pressed picture must be painted before the note starts");
    QVERIFY(h.keyboard->IsHolding());
    QVERIFY(!h.judge->isEnabled());

    switch (releasePlace) {
    case ReleasePlace::OnThePress:
        Release(point);
        break;
    case ReleasePlace::OverJudge:
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, h.judge->geometry().center());
        break;
    case ReleasePlace::OutsideTheWindow:
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(-30, -30));
        break;
    }
    QCOMPARE(h.sound.Values(), HeldAndReleased(key));
    QVERIFY(h.judge->isEnabled());
    QCOMPARE(judged.count(), 0);
    QVERIFY(!h.keyboard->IsHolding());
    QVERIFY(h.keyboard->Picture().toImage() == Bitmap(200 + key));
}

void KeyboardPictureTest::missShowsTheUnpressedKeyboardAndSoundsNothing_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("afterAHit");

    QTest::newRow("(27, 64): left of C sharp, after a hit") << QPoint(27, 64) << true;
    QTest::newRow("(53, 10): right of C sharp, fresh question") << QPoint(53, 10) << false;
    QTest::newRow("(10, 30): top of C, after a hit") << QPoint(10, 30) << true;
    QTest::newRow("(130, 50): top of F, fresh question") << QPoint(130, 50) << false;
    QTest::newRow("(315, 30): cut-off key, after a hit") << QPoint(315, 30) << true;
    QTest::newRow("(120, 10): line in the black band, fresh question") << QPoint(120, 10) << false;
}

// A miss leaves Judge as it was: enabled after a hit, still disabled on a fresh question.
void KeyboardPictureTest::missShowsTheUnpressedKeyboardAndSoundsNothing()
{
    QFETCH(QPoint, point);
    QFETCH(bool, afterAHit);
    auto& h = *m_harness;
    if (afterAHit) {
        Press({100, 100});
        Release({100, 100});
    }
    QCOMPARE(h.judge->isEnabled(), afterAHit);
    h.sound.Clear();
    QSignalSpy released(h.keyboard, &KeyboardPicture::HoldReleased);
    QSignalSpy clicked(h.keyboard, &KeyboardPicture::Clicked);

    Press(point);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(clicked.front().front().value<KeyHit>().IsNone());
    QCOMPARE(h.Quiz().m_nSelectedNote, NO_NOTE);
    QVERIFY(h.keyboard->Picture().toImage() == Bitmap(101));
    QVERIFY(!h.keyboard->IsHolding());
    Release(point);
    QVERIFY(h.sound.messages.empty());
    QCOMPARE(released.count(), 0);
    QCOMPARE(h.judge->isEnabled(), afterAHit);
}

void KeyboardPictureTest::everyHitSendsItsProgramChange()
{
    Press({100, 100});
    Release({100, 100});
    Press({100, 100});
    Release({100, 100});
    auto expected = HeldAndReleased(4);
    const auto again = expected;
    expected.insert(expected.end(), again.begin(), again.end());
    QCOMPARE(m_harness->sound.Values(), expected);
}

void KeyboardPictureTest::secondPressOfADoubleClickDoesNothing()
{
    auto& h = *m_harness;
    QSignalSpy clicked(h.keyboard, &KeyboardPicture::Clicked);
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, h.WindowPoint({180, 100}));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(h.sound.Values(), HeldAndReleased(7));
    QVERIFY(!h.keyboard->IsHolding());
    QVERIFY(h.keyboard->Picture().toImage() == Bitmap(207));
}

void KeyboardPictureTest::draggingToAnotherKeyChangesNothing()
{
    auto& h = *m_harness;
    Press({60, 100});
    for (const QPoint p : {QPoint(220, 100), QPoint(240, 30), QPoint(380, 150)})
        QTest::mouseMove(Window(), h.WindowPoint(p));
    QCOMPARE(h.sound.Values(), Held(2));
    QVERIFY(h.keyboard->Picture().toImage() == Bitmap(202));
    Release({220, 100});
    QCOMPARE(h.sound.Values(), HeldAndReleased(2));
    QCOMPARE(h.Quiz().m_nSelectedNote, NoteOf(2));
    QVERIFY(h.keyboard->Picture().toImage() == Bitmap(202));
}

void KeyboardPictureTest::pressPositionFollowsTheControlsPlace()
{
    auto& h = *m_harness;
    h.keyboard->move(30, 70);
    Press({41, 65});
    QCOMPARE(h.keyboard->PressPosition(), QPoint(41, 65));
    Release({41, 65});
    QCOMPARE(h.sound.Values(), HeldAndReleased(2));
}

void KeyboardPictureTest::Perform(OtherInput input)
{
    auto& h = *m_harness;
    switch (input) {
    case OtherInput::SpaceOnChange:
        h.change->setFocus();
        QTest::keyClick(h.change, Qt::Key_Space);
        break;
    case OtherInput::ArrowDownOnList:
        h.instruments->setFocus();
        QTest::keyClick(h.instruments, Qt::Key_Down);
        break;
    case OtherInput::WheelOnList: {
        const QPointF at = h.instruments->rect().center();
        QWheelEvent wheel(at, h.instruments->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(h.instruments, &wheel);
        break;
    }
    }
}

void KeyboardPictureTest::otherInputDuringAHoldIsIgnored_data()
{
    QTest::addColumn<OtherInput>("input");
    QTest::newRow("space on Change") << OtherInput::SpaceOnChange;
    QTest::newRow("arrow down in the list") << OtherInput::ArrowDownOnList;
    QTest::newRow("wheel over the list") << OtherInput::WheelOnList;
}

// The same input works once the key is released, so what it does not do during the hold is the
// hold's doing.
void KeyboardPictureTest::otherInputDuringAHoldIsIgnored()
{
    QFETCH(OtherInput, input);
    auto& h = *m_harness;
    // What Change or a list step did: the pick cleared, the next entry chosen.
    const auto effects = [&h] { return int(h.Quiz().m_nSelectedNote == NO_NOTE) + h.instruments->currentIndex(); };
    Press({20, 100});
    Perform(input);
    QCOMPARE(effects(), 0);
    QVERIFY(h.keyboard->IsHolding());
    QCOMPARE(h.sound.Values(), Held(0));

    Release({20, 100});
    QCOMPARE(h.sound.Values(), HeldAndReleased(0));
    Perform(input);
    QCOMPARE(effects(), 1);
}

void KeyboardPictureTest::holdEndsWhenTheReleaseCannotArrive_data()
{
    QTest::addColumn<HoldEnd>("end");
    QTest::newRow("control hidden") << HoldEnd::ControlHidden;
    QTest::newRow("window hidden") << HoldEnd::WindowHidden;
    QTest::newRow("window deactivated") << HoldEnd::WindowDeactivated;
    QTest::newRow("release never delivered") << HoldEnd::ReleaseNeverDelivered;
}

void KeyboardPictureTest::holdEndsWhenTheReleaseCannotArrive()
{
    QFETCH(HoldEnd, end);
    auto& h = *m_harness;
    QWidget other;
    if (end == HoldEnd::WindowDeactivated) {
        h.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.dlg.get()));
    }
    Press({100, 100});
    QVERIFY(h.keyboard->IsHolding());

    switch (end) {
    case HoldEnd::ControlHidden:
        h.keyboard->hide();
        break;
    case HoldEnd::WindowHidden:
        h.dlg->hide();
        break;
    case HoldEnd::WindowDeactivated:
        other.show();
        other.activateWindow();
        break;
    case HoldEnd::ReleaseNeverDelivered: {
        const QPointF at = h.WindowPoint({150, 100});
        QMouseEvent move(QEvent::MouseMove, at, Window()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(Window(), &move);
        break;
    }
    }
    QTRY_VERIFY(!h.keyboard->IsHolding());
    QCOMPARE(h.sound.Values(), HeldAndReleased(4));
    QVERIFY(h.judge->isEnabled());

    QTest::mouseRelease(Window(), Qt::LeftButton, {}, h.WindowPoint({100, 100}));
    QCOMPARE(h.sound.Values(), HeldAndReleased(4));
}

void KeyboardPictureTest::destroyingTheControlEndsTheHold()
{
    QWidget window;
    window.resize(400, 200);
    QPointer<KeyboardPicture> picture = new KeyboardPicture(&window);
    QLineEdit edit(&window);
    edit.move(0, 150);
    connect(picture, &KeyboardPicture::Clicked, picture, &KeyboardPicture::HoldUntilRelease);
    int released = 0;
    connect(picture, &KeyboardPicture::HoldReleased, &window, [&released] { ++released; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 100));
    QVERIFY(picture->IsHolding());
    delete picture;
    QCOMPARE(released, 1);

    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 100));
    QTest::keyClicks(&edit, QStringLiteral("ok"));
    QCOMPARE(edit.text(), QStringLiteral("ok"));
}

void KeyboardPictureTest::twoKeysShowBothNamesApart_data()
{
    QTest::addColumn<QString>("pictureSet");
    for (const char* set : {"", "de", "en", "fr"})
        QTest::newRow(*set ? set : "ja") << QString::fromLatin1(set);
}

// A wrong answer's feedback shows the player's key as a press shows it (its name in red) and the
// right key's name in blue, on every picture set, for every two keys; the rest as unpressed.
void KeyboardPictureTest::twoKeysShowBothNamesApart()
{
    QFETCH(QString, pictureSet);
    const ResourceModule module(pictureSet.toStdString());
    KeyboardPictures pictures(module);
    const QImage unpressed = module.LoadBitmap(PICTURE_NO_KEY).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!unpressed.isNull());
    const auto picture = [&](int number) {
        return module.LoadBitmap(number).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (int played = -1; played <= 12; ++played) {
        const KeyHit playedHit = played < 0 ? KeyHit::None() : KeyHit::Key(played);
        const QImage playedAlone = played < 0 ? unpressed : picture(PICTURE_FIRST_KEY + played);
        for (int right = 0; right <= 12; ++right) {
            if (right == played)
                continue;
            const QImage rightAlone = picture(PICTURE_FIRST_KEY + right);
            const QImage both =
                pictures.Of(playedHit, KeyHit::Key(right)).toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(both.size(), unpressed.size());
            int blue = 0;
            for (int y = 0; y < both.height(); ++y) {
                for (int x = 0; x < both.width(); ++x) {
                    const QRgb shown = both.pixel(x, y);
                    bool expected = true;
                    if (playedAlone.pixel(x, y) != unpressed.pixel(x, y)) {
                        expected = shown == playedAlone.pixel(x, y);
                    } else if (rightAlone.pixel(x, y) != unpressed.pixel(x, y)) {
                        expected = qBlue(shown) >= qRed(shown);
                        blue += qBlue(shown) - qRed(shown) > 100;
                    } else {
                        expected = shown == unpressed.pixel(x, y);
                    }
                    if (!expected)
                        QFAIL(qPrintable(
                            QStringLiteral("played %1, right %2, at (%3, %4)").arg(played).arg(right).arg(x).arg(y)));
                }
            }
            QVERIFY2(blue > 20,
                     qPrintable(QStringLiteral("played %1, right %2: %3 blue").arg(played).arg(right).arg(blue)));
        }
        // No right key, or the same one: the press's own picture.
        QCOMPARE(pictures.Of(playedHit, KeyHit::None()).toImage().convertToFormat(QImage::Format_RGB32), playedAlone);
        QCOMPARE(pictures.Of(playedHit, playedHit).toImage().convertToFormat(QImage::Format_RGB32), playedAlone);
    }
}

QTEST_MAIN(KeyboardPictureTest)
#include "KeyboardPictureTest.moc"
