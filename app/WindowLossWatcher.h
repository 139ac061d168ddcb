#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

// Notices when another client destroys a window's native X window (as `xdotool windowclose` does),
// which Qt does not report: the window is gone from the screen while the widget lives on. `lost`
// then runs once, from the event loop. The X errors that Qt's later requests on the vanished
// window raise are expected and kept off stderr, also once the widget is deleted.
class WindowLossWatcher : public QAbstractNativeEventFilter {
public:
    WindowLossWatcher(const QWidget& window, std::function<void()> lost);
    ~WindowLossWatcher() override;
    WindowLossWatcher(const WindowLossWatcher&) = delete;
    WindowLossWatcher& operator=(const WindowLossWatcher&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<const QWidget> m_window;
    std::function<void()> m_lost;
    std::uint32_t m_lostId = 0;
};

// Whether `window`'s native X window is still there, as the X server says now: false once another
// client destroyed it, even before its watcher's `lost` has run. True off X.
bool NativeWindowExists(const QWidget& window);
