#pragma once

#include <QString>
#include <QtGlobal>

// Opening the window system: when Qt finds no display it reports a fatal error and aborts, leaving
// a core file and lines that blame the installation. While a guard lives, that failure instead
// prints one line naming DISPLAY / WAYLAND_DISPLAY and the fix, and ends the process with status 1.
// Qt's other messages meanwhile are held back and passed on when the guard goes.
class NoDisplayGuard {
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};
