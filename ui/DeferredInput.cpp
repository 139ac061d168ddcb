#include "DeferredInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace {
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool DeferredInput::IsWindow(QObject* receiver) const
{
    if (receiver == m_window)
        return true;
    const auto* widget = qobject_cast<QWidget*>(m_window);
    return widget && receiver == widget->windowHandle();
}

DeferredInput::DeferredInput(QObject* window) : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

DeferredInput::~DeferredInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& h : m_held) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver = h.receiver, deliver = std::move(h.deliver)] {
                if (receiver)
                    deliver(receiver);
            },
            Qt::QueuedConnection);
    }
}

std::function<void(QObject*)> DeferredInput::Replay(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* m = static_cast<const QMouseEvent*>(event);
        return [type = m->type(), position = m->position(), scene = m->scenePosition(), global = m->globalPosition(),
                button = m->button(), buttons = m->buttons(), modifiers = m->modifiers(), device = m->pointingDevice(),
                timestamp = m->timestamp()](QObject* receiver) {
            QMouseEvent again(type, position, scene, global, button, buttons, modifiers, device);
            again.setTimestamp(timestamp);
            QCoreApplication::sendEvent(receiver, &again);
        };
    }
    case QEvent::Wheel: {
        const auto* w = static_cast<const QWheelEvent*>(event);
        return
            [position = w->position(), global = w->globalPosition(), pixel = w->pixelDelta(), angle = w->angleDelta(),
             buttons = w->buttons(), modifiers = w->modifiers(), phase = w->phase(), inverted = w->inverted(),
             source = w->source(), device = w->pointingDevice(), timestamp = w->timestamp()](QObject* receiver) {
                QWheelEvent again(position, global, pixel, angle, buttons, modifiers, phase, inverted, source, device);
                again.setTimestamp(timestamp);
                QCoreApplication::sendEvent(receiver, &again);
            };
    }
    default:
        return [copy = std::shared_ptr<QEvent>(event->clone())](QObject* receiver) {
            QCoreApplication::sendEvent(receiver, copy.get());
        };
    }
}

bool DeferredInput::eventFilter(QObject* receiver, QEvent* event)
{
    const bool input = IsUserInput(event->type());
    const bool close = event->type() == QEvent::Close && IsWindow(receiver);
    if (!input && !close)
        return false;
    // The press that completes a double-click reaches no widget: Qt's window hands on only the
    // double-click event that follows it. A press built anew would lose that mark and be taken for
    // a click of its own, so it is not handed on at all.
    const bool doubleClickPress =
        event->type() == QEvent::MouseButtonPress &&
        static_cast<const QMouseEvent*>(event)->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
    if (!doubleClickPress)
        m_held.push_back({receiver, Replay(event)});
    return true;
}
