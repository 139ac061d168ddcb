#include "HistorySetting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

namespace {
const QString KEEP_KEY = QStringLiteral("history/keep");
}  // namespace

HistorySetting::HistorySetting(QString file) : m_file(file.isEmpty() ? DefaultFile() : std::move(file)) {}

QString HistorySetting::DefaultFile()
{
    // Not the organisation's folder QSettings would choose: the game stores nothing under it.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/velmora.conf"));
}

bool HistorySetting::Keep() const
{
    if (m_cached < 0) {
        // QSettings reads a file that exists and creates nothing while nothing is set.
        m_cached = QFileInfo::exists(m_file) && QSettings(m_file, QSettings::IniFormat).value(KEEP_KEY, false).toBool();
    }
    return m_cached == 1;
}

void HistorySetting::SetKeep(bool keep)
{
    if (Keep() == keep)
        return;
    m_cached = keep ? 1 : 0;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(KEEP_KEY, keep);
    settings.sync();
    if (settings.status() != QSettings::NoError && !m_toldWriteFailed) {
        m_toldWriteFailed = true;
        std::fprintf(stderr,
                     "velmora: cannot write the setting file %s, the choice to keep the history holds for this run "
                     "only: make its folder writable\n",
                     qPrintable(m_file));
    }
}
