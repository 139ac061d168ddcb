#include "KeyboardPicture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include "KeyboardGeometry.h"

KeyboardPicture::KeyboardPicture(QWidget* parent) : QWidget(parent)
{
    setFixedSize(KeyboardGeometry::PICTURE_WIDTH, KeyboardGeometry::PICTURE_HEIGHT);
}

KeyboardPicture::~KeyboardPicture()
{
    EndHold();
}

void KeyboardPicture::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    if (!picture.isNull())
        setFixedSize(picture.deviceIndependentSize().toSize());
    repaint();
}

QPixmap KeyboardPicture::Picture() const
{
    return m_picture;
}

QPoint KeyboardPicture::PressPosition() const
{
    return m_pressPosition;
}

void KeyboardPicture::HoldUntilRelease()
{
    if (m_holding)
        return;
    if (!m_leftDown || !isVisible()) {
        emit HoldReleased();
        return;
    }
    m_holding = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyboardPicture::IsHolding() const
{
    return m_holding;
}

void KeyboardPicture::EndHold()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_leftDown = false;
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    emit HoldReleased();
}

bool KeyboardPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_holding)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            EndHold();
            return false;
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            EndHold();
            return false;
        }
        // Moving while holding passes (it changes nothing); other presses are swallowed.
        return event->type() != QEvent::MouseMove;
    case QEvent::WindowDeactivate:
        if (watched == window())
            EndHold();
        return false;
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

void KeyboardPicture::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void KeyboardPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_leftDown = true;
    m_pressPosition = QPoint(qFloor(event->position().x()), qFloor(event->position().y()));
    const KeyHit hit = HitTestKeyboard(m_pressPosition.x(), m_pressPosition.y());
    if (!hit.IsNone())
        HoldUntilRelease();
    emit Clicked(hit);
}

void KeyboardPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_leftDown = false;
    EndHold();
}

// The second press of a double-click: the button is down again, but nothing is reported.
void KeyboardPicture::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    m_leftDown = true;
}

void KeyboardPicture::hideEvent(QHideEvent* event)
{
    EndHold();
    QWidget::hideEvent(event);
}
