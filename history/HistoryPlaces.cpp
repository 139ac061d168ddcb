#include "HistoryPlaces.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Environment(const char* name)
{
    return QFile::decodeName(qgetenv(name));
}

// HOME when it is an absolute path to an existing folder, else empty.
QString Home()
{
    const QString home = Environment("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || !QFileInfo(home).isDir())
        return {};
    return QDir::cleanPath(home);
}

QString Base(const char* variable, const char* underHome)
{
    const QString set = Environment(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    const QString home = Home();
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + QLatin1String(underHome);
}

QString Velmora(const QString& base)
{
    return base.isEmpty() ? QString() : base + QStringLiteral("/velmora");
}

}  // namespace

namespace HistoryPlaces {

QString DataFolder()
{
    return Velmora(Base("XDG_DATA_HOME", ".local/share"));
}

QString ConfigFolder()
{
    return Velmora(Base("XDG_CONFIG_HOME", ".config"));
}

QString NoHomeReason()
{
    if (!DataFolder().isEmpty() && !ConfigFolder().isEmpty())
        return {};
    const QString home = Environment("HOME");
    if (home.isEmpty())
        return QStringLiteral("HOME is not set");
    if (!QDir::isAbsolutePath(home))
        return QStringLiteral("HOME (%1) is not an absolute path").arg(home);
    return QStringLiteral("HOME (%1) is not an existing folder").arg(home);
}

QString Shown(const QString& path)
{
    const QString home = Home();
    if (!home.isEmpty() && home != QStringLiteral("/") && (path == home || path.startsWith(home + QLatin1Char('/'))))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

}  // namespace HistoryPlaces
