#include "PitchClassNames.h"

#include <QCoreApplication>

#include "NoteNameTexts.h"

// The lower octave's keys are the twelve pitch classes, so their names serve: one table, one
// translation per language.
QString PitchClassName(int pitchClass)
{
    if (pitchClass < 0 || pitchClass >= 12)
        return {};
    const auto name = NOTE_NAMES[static_cast<std::size_t>(pitchClass)];
    const QString source = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    return QCoreApplication::translate(NOTE_NAME_CONTEXT, source.toUtf8().constData());
}
