#include "NoDisplayGuard.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::mutex g_mutex;
std::vector<HeldMessage> g_held;

// What the platform plugins say when no display answers: xcb's "could not connect to display X",
// Wayland's "Failed to create wl_display".
bool SaysNoDisplay(const QString& text)
{
    return text.contains(QLatin1String("connect to display"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("wl_display"));
}

bool IsSet(const char* variable)
{
    return variable && *variable;
}

// The line for a window system that could not be opened, from the display variables (null when
// unset).
QByteArray NoDisplayLine(const char* display, const char* waylandDisplay)
{
    QByteArray line = "velmora: cannot open a window: no display ";
    if (!IsSet(display) && !IsSet(waylandDisplay)) {
        line += "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
    } else {
        line += "answers at ";
        if (IsSet(display))
            line += QByteArray("DISPLAY=") + display;
        if (IsSet(display) && IsSet(waylandDisplay))
            line += " or ";
        if (IsSet(waylandDisplay))
            line += QByteArray("WAYLAND_DISPLAY=") + waylandDisplay;
    }
    line += ": start the game in a desktop session, or set DISPLAY (or WAYLAND_DISPLAY) to a running display "
            "server, e.g. DISPLAY=:0\n";
    return line;
}

}  // namespace

NoDisplayGuard::NoDisplayGuard() : m_previous(qInstallMessageHandler(&NoDisplayGuard::Handle)) {}

NoDisplayGuard::~NoDisplayGuard()
{
    qInstallMessageHandler(m_previous);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(g_mutex);
        held.swap(g_held);
    }
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

void NoDisplayGuard::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::lock_guard lock(g_mutex);
    if (type != QtFatalMsg) {
        g_held.push_back({type, QByteArray(context.category), message});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    bool noDisplay = !IsSet(display) && !IsSet(waylandDisplay);
    for (const HeldMessage& m : g_held)
        noDisplay = noDisplay || SaysNoDisplay(m.text);
    if (noDisplay) {
        std::fputs(NoDisplayLine(display, waylandDisplay).constData(), stderr);
    } else {
        // Some other failure of the platform plugin: Qt's own lines name it.
        for (const HeldMessage& m : g_held)
            std::fprintf(stderr, "%s\n", qUtf8Printable(m.text));
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
    std::fflush(stderr);
    // Nothing of the game runs yet: ending here leaves nothing undone, and no core file.
    std::_Exit(1);
}
