#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QEvent;

// While the game is busy with a blocking action (the question's one second), user input to the
// application is held back and handed on, in order, once the action ends: as a busy window would
// find its input queued. Repaints and timers go on meanwhile.
class DeferredInput : public QObject {
public:
    // Starts holding back input to every widget of the application (keys, buttons, wheel,
    // shortcuts) and close requests to `window`.
    explicit DeferredInput(QObject* window);
    // Stops holding back; what arrived meanwhile is delivered, in order, once control returns to
    // the event loop.
    ~DeferredInput() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // The window itself or its native window, both of which receive its close requests.
    bool IsWindow(QObject* receiver) const;
    // What delivers `event` again later. Mouse and wheel events are built anew from their figures
    // at delivery: a copy of one shares its point with the pointing device, which every later
    // pointer event moves, so a held copy would arrive where the pointer went afterwards.
    static std::function<void(QObject*)> Replay(const QEvent* event);

    struct Held {
        QPointer<QObject> receiver;
        std::function<void(QObject*)> deliver;
    };

    QObject* m_window;
    std::vector<Held> m_held;
};
