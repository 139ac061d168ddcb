#include "LostDisplayEnd.h"

#include <QString>
#include <utility>

namespace {

std::function<void()>* g_end = nullptr;
QtMessageHandler g_former = nullptr;

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_former)
        g_former(type, context, message);
    if (g_end && LostDisplayEnd::IsLostConnection(type, message)) {
        // Once: the end may warn too.
        const std::function<void()> end = std::exchange(*g_end, nullptr);
        if (end)
            end();
    }
}

}  // namespace

LostDisplayEnd::LostDisplayEnd(std::function<void()> end)
{
    g_end = new std::function<void()>(std::move(end));
    m_former = qInstallMessageHandler(&Handle);
    g_former = m_former;
}

LostDisplayEnd::~LostDisplayEnd()
{
    qInstallMessageHandler(m_former);
    g_former = nullptr;
    delete std::exchange(g_end, nullptr);
}

bool LostDisplayEnd::IsLostConnection(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}
