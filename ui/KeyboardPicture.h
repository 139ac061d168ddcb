#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include "KeyHit.h"

// The keyboard picture control: shows one picture at its own pixel size and reports the left
// mouse button. A left press emits Clicked() with the key under it (HitTestKeyboard); a press on a
// key starts holding it first. The second press of a double-click emits nothing.
//
// Holding a key: after HoldUntilRelease() the application's keyboard, wheel, touch and other
// mouse-button input is ignored (swallowed, not queued) until the left button goes up, wherever
// the pointer then is; then HoldReleased() is emitted. Ignoring rather than replaying keeps every
// command strictly outside the hold, and no stale keystroke or click can fire a command after the
// release against a state the player could not see when giving it. The hold also ends, with
// HoldReleased(), when the control is hidden or destroyed, when its window loses activation (for
// instance when the window manager takes the pointer away) and when a mouse event shows the left
// button up although its release was never delivered, so a note never stays on.
class KeyboardPicture : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardPicture(QWidget* parent = nullptr);
    ~KeyboardPicture() override;

    // Shows the picture, the control taking its size, and paints it before returning.
    // A null picture shows nothing and keeps the control's size.
    void SetPicture(const QPixmap& picture);
    QPixmap Picture() const;
    // Where the last left press hit, relative to the control's top-left corner: picture
    // coordinates, for pictures of device pixel ratio 1.
    QPoint PressPosition() const;
    // Starts holding until the left button's release; returns at once. Emits HoldReleased() at
    // once when the button is already up or the control is not visible.
    void HoldUntilRelease();
    bool IsHolding() const;

signals:
    void Clicked(KeyHit hit);
    void HoldReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EndHold();

    QPixmap m_picture;
    QPoint m_pressPosition;
    bool m_leftDown = false;
    bool m_holding = false;
};
