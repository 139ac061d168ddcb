#include "WindowLossWatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xproto.h>

namespace {
// The top bit of an X event's type marks events sent by another client.
constexpr std::uint8_t EVENT_TYPE_MASK = 0x7F;
constexpr std::uint8_t X_ERROR = 0;
}  // namespace

WindowLossWatcher::WindowLossWatcher(const QWidget& window, std::function<void()> lost)
    : m_window(&window),
      m_lost(std::move(lost))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowLossWatcher::~WindowLossWatcher()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowLossWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & EVENT_TYPE_MASK;
    if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (m_lostId == 0 && m_window && m_window->internalWinId() != 0 &&
            destroyed->window == m_window->internalWinId()) {
            m_lostId = destroyed->window;
            QMetaObject::invokeMethod(QCoreApplication::instance(), m_lost, Qt::QueuedConnection);
        }
        return false;
    }
    if (type == X_ERROR && m_lostId != 0)
        return reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id == m_lostId;
    return false;
}
