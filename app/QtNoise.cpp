#include "QtNoise.h"

namespace {

// Qt's default handler when none was installed before.
QtMessageHandler g_next = nullptr;

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsQtNoise(type, message))
        return;
    g_next(type, context, message);
}

}  // namespace

bool IsQtNoise(QtMsgType type, const QString& message)
{
    if (type != QtWarningMsg)
        return false;
    return message.startsWith(QLatin1String("QStandardPaths: ")) ||
           (message.startsWith(QLatin1String("Detected locale ")) &&
            message.contains(QLatin1String("has switched to")));
}

void DropQtNoise()
{
    g_next = qInstallMessageHandler(&Handle);
}
