#include "KeyboardHarness.h"

#include <QEvent>

#include "KeyboardHitTest.h"
#include "MidiNotes.h"

CKeyboardHarness::CKeyboardHarness()
{
    resize(420, 240);
    keyboard.move(KeyboardGeometry::PICTURE_ORIGIN_X, KeyboardGeometry::PICTURE_ORIGIN_Y);
    keyboard.SetPicture(resources.LoadBitmap(PICTURE_NO_KEY));
    keyboard.installEventFilter(this);
    play.setGeometry(350, 8, 60, 28);
    judge.setGeometry(350, 200, 60, 28);
    judge.setEnabled(false);
    instruments.setGeometry(12, 200, 200, 28);
    instruments.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});

    sound.beforeMessage = [this] { snapshots.push_back({keyboard.Picture().toImage(), paints}); };
    connect(&play, &QPushButton::clicked, this, [this] { ++plays; });
    connect(&keyboard, &CKeyboardPicture::Clicked, this, &CKeyboardHarness::OnStnClickedKeyboard);
    connect(&keyboard, &CKeyboardPicture::HoldReleased, this, &CKeyboardHarness::OnKeyboardHoldReleased);
}

QPoint CKeyboardHarness::WindowPoint(QPoint picturePoint) const
{
    return keyboard.mapTo(this, picturePoint);
}

bool CKeyboardHarness::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &keyboard && event->type() == QEvent::Paint)
        ++paints;
    return QWidget::eventFilter(watched, event);
}

// What the dialog does on a click on the picture.
void CKeyboardHarness::OnStnClickedKeyboard()
{
    const QPoint p = keyboard.PressPosition();
    const KeyHit hit = HitTestKeyboard(p.x(), p.y());
    quiz.KeyPicked(hit);
    keyboard.SetPicture(resources.LoadBitmap(PictureOfHit(hit)));
    if (quiz.m_nSelectedNote == NO_NOTE)
        return;
    NoteStart(sound, quiz.m_nKeyboardProgram, quiz.m_nSelectedNote);
    keyboard.HoldUntilRelease();
}

void CKeyboardHarness::OnKeyboardHoldReleased()
{
    NoteStop(sound, quiz.m_nSelectedNote);
    judge.setEnabled(true);
}
