#include "NoDisplayGuard.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "QtNoise.h"

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::mutex g_mutex;
std::vector<HeldMessage> g_held;
QByteArray g_usageError;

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

// The platform plugins Qt was asked for and has not: its "Could not find the Qt platform plugin
// "NAME" in ..." warnings, in the order it tried them.
QStringList MissingPlatforms(const std::vector<HeldMessage>& held)
{
    static const QRegularExpression pattern(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    QStringList names;
    for (const HeldMessage& m : held) {
        const QRegularExpressionMatch match = pattern.match(m.text);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

// The line for platform plugins that do not exist, with the ones there are from Qt's fatal
// message ("Available platform plugins are: a, b."), in order.
QByteArray MissingPlatformLine(const QStringList& names, const QString& fatal)
{
    static const QRegularExpression available(QStringLiteral("Available platform plugins are: ([^.\n]*)"));
    QStringList plugins = available.match(fatal).captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    std::sort(plugins.begin(), plugins.end());
    const QByteArray variable = qgetenv("QT_QPA_PLATFORM");
    const bool fromVariable = QString::fromLocal8Bit(variable).split(QLatin1Char(';')).contains(names.constFirst());
    QByteArray line = "velmora: cannot open a window: Qt has no platform plugin \"" +
                      names.join(QStringLiteral("\" or \"")).toLocal8Bit() + "\" (";
    line += fromVariable ? "QT_QPA_PLATFORM=" + variable : "-platform " + names.constFirst().toLocal8Bit();
    if (!plugins.isEmpty())
        line += "; it has " + plugins.join(QStringLiteral(", ")).toLocal8Bit();
    line += fromVariable ? "): unset QT_QPA_PLATFORM, or set it to xcb (X11) or wayland\n"
                         : "): leave -platform out, or give it xcb (X11) or wayland\n";
    return line;
}

// Says `line` and ends the process. Nothing of the game runs yet: ending here leaves nothing
// undone, and no core file.
[[noreturn]] void End(const QByteArray& line, int status)
{
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace

NoDisplayGuard::NoDisplayGuard(const QString& usageError) : m_previous(qInstallMessageHandler(&NoDisplayGuard::Handle))
{
    g_usageError = usageError.toLocal8Bit();
}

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
    if (!g_usageError.isEmpty())
        End("velmora: " + g_usageError + '\n', 2);
    const QStringList missingPlatforms = MissingPlatforms(g_held);
    if (!missingPlatforms.isEmpty())
        End(MissingPlatformLine(missingPlatforms, message), 1);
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
            if (!IsQtNoise(m.type, m.text))
                std::fprintf(stderr, "%s\n", qUtf8Printable(m.text));
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
    End({}, 1);
}
