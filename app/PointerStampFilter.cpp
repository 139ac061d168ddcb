#include "PointerStampFilter.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "KeyboardPicture.h"
#include "LatencyProbe.h"

PointerStampFilter::PointerStampFilter(LatencyProbe& probe) : m_probe(probe)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PointerStampFilter::~PointerStampFilter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PointerStampFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (qobject_cast<KeyboardPicture*>(watched)) {
            m_probe.PointerPressed();
            QMetaObject::invokeMethod(this, &PointerStampFilter::PressHandled, Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonRelease:
        // Its first sight, whichever object it is addressed to (its window first): a hold ends there.
        if (!m_releasing && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_releasing = true;
            m_probe.PointerReleased();
            QMetaObject::invokeMethod(this, &PointerStampFilter::ReleaseHandled, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PointerStampFilter::PressHandled()
{
    m_probe.PointerEventHandled();
    QCoreApplication::instance()->installEventFilter(this);
}

void PointerStampFilter::ReleaseHandled()
{
    m_releasing = false;
    m_probe.PointerEventHandled();
}
