#include "HistorySetting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <cstdio>

#include "HistoryPlaces.h"

namespace {
const QString KEEP_KEY = QStringLiteral("history/keep");

// What `value` says, as the setting file holds it: 1 on, 0 off, -1 neither.
int KeepValue(const QString& value)
{
    static const QStringList on = {QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                   QStringLiteral("on")};
    static const QStringList off = {QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                    QStringLiteral("off"), QString()};
    const QString v = value.trimmed().toLower();
    return on.contains(v) ? 1 : off.contains(v) ? 0 : -1;
}
}  // namespace

HistorySetting::HistorySetting(QString file) : m_file(file.isEmpty() ? DefaultFile() : std::move(file)) {}

QString HistorySetting::DefaultFile()
{
    // Not the organisation's folder QSettings would choose: the game stores nothing under it.
    const QString folder = HistoryPlaces::ConfigFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/velmora.conf");
}

bool HistorySetting::Keep() const
{
    if (m_cached < 0) {
        m_cached = 0;
        // QSettings reads a file that exists and creates nothing while nothing is set.
        if (!m_file.isEmpty() && QFileInfo::exists(m_file)) {
            const QVariant stored = QSettings(m_file, QSettings::IniFormat).value(KEEP_KEY);
            const QString text = stored.toString();
            const int keep = stored.isValid() ? KeepValue(text) : 0;
            m_cached = keep == 1 ? 1 : 0;
            if (keep < 0)
                std::fprintf(stderr,
                             "velmora: the setting file %s says keep=%s, which is neither on nor off, so the history "
                             "is not kept: write keep=true or keep=false there\n",
                             qPrintable(m_file), qPrintable(text));
        }
    }
    return m_cached == 1;
}

void HistorySetting::SetKeep(bool keep)
{
    if (Keep() == keep)
        return;
    m_cached = keep ? 1 : 0;
    if (m_file.isEmpty()) {
        if (!m_toldWriteFailed) {
            m_toldWriteFailed = true;
            std::fprintf(stderr,
                         "velmora: %s, so there is no place for the setting file, the choice to keep the history "
                         "holds for this run only: set HOME to your home folder\n",
                         qPrintable(HistoryPlaces::NoHomeReason()));
        }
        return;
    }
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(KEEP_KEY, keep);
    settings.sync();
    // A file QSettings could not parse is rewritten all the same, but its status stays FormatError
    // then and hides a write that failed: what the file holds now decides.
    const bool written =
        settings.status() != QSettings::AccessError &&
        KeepValue(QSettings(m_file, QSettings::IniFormat).value(KEEP_KEY).toString()) == (keep ? 1 : 0);
    if (!written && !m_toldWriteFailed) {
        m_toldWriteFailed = true;
        std::fprintf(stderr,
                     "velmora: cannot write the setting file %s, the choice to keep the history holds for this run "
                     "only: make its folder writable\n",
                     qPrintable(m_file));
    }
}
