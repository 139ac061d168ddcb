#include "FirstFrameWatcher.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstFrameWatcher::FirstFrameWatcher(QWidget* widget, std::function<void()> afterFirstFrame)
    : QObject(widget),
      m_afterFirstFrame(std::move(afterFirstFrame))
{
    widget->installEventFilter(this);
}

bool FirstFrameWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued behind the paint event being delivered, so the frame is drawn first.
        QTimer::singleShot(0, this, [this] { m_afterFirstFrame(); });
    }
    return false;
}
