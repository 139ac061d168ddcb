#pragma once

#include <QString>
#include <QtGlobal>

// Opening the window system: when Qt finds no display it reports a fatal error and aborts, leaving
// a core file and lines that blame the installation. While a guard lives, that failure instead
// prints one line naming DISPLAY / WAYLAND_DISPLAY and the fix, or the platform plugin asked for
// that does not exist, and ends the process with status 1. A command line found wrong before
// (`usageError`, the line without "velmora: ") is said instead, with status 2, as it would be with
// a display. Qt's other messages meanwhile are held back and passed on when the guard goes.
class NoDisplayGuard {
public:
    explicit NoDisplayGuard(const QString& usageError);
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};
