#include "WindowLossWatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <cstdlib>

#include <xcb/xcb.h>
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

bool NativeWindowExists(const QWidget& window)
{
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || window.internalWinId() == 0)
        return true;
    xcb_connection_t* connection = x11->connection();
    // A checked request: the error of a vanished window comes back here, not among the events.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window.internalWinId())), &error);
    const bool exists = reply != nullptr;
    std::free(reply);
    std::free(error);
    return exists;
}
