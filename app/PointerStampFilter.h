#pragma once

#include <QObject>

class LatencyProbe;

// Tells the latency probe when a pointer press reaches the keyboard picture and when the left
// button's release reaches the program, so the notes these events start and stop carry their time.
// Watches the whole application from construction to destruction; lets every event pass.
//
// The picture's hold watches the application too, and application filters run newest first: once
// a press on the picture has been handled (and may have begun a hold), this filter installs itself
// again, so it sees the release before the hold ends on it.
class PointerStampFilter : public QObject {
public:
    explicit PointerStampFilter(LatencyProbe& probe);
    ~PointerStampFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Once control is back in the event loop: the event's handling is over.
    void PressHandled();
    void ReleaseHandled();

    LatencyProbe& m_probe;
    bool m_releasing = false;  // a release is being handled
};
