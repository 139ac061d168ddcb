#include "DeferredInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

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

bool CDeferredInput::IsWindow(QObject* receiver) const
{
    if (receiver == m_window)
        return true;
    const auto* widget = qobject_cast<QWidget*>(m_window);
    return widget && receiver == widget->windowHandle();
}

CDeferredInput::CDeferredInput(QObject* window)
    : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

CDeferredInput::~CDeferredInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& h : m_held) {
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
    }
}

bool CDeferredInput::eventFilter(QObject* receiver, QEvent* event)
{
    const bool input = IsUserInput(event->type());
    const bool close = event->type() == QEvent::Close && IsWindow(receiver);
    if (!input && !close)
        return false;
    m_held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}
