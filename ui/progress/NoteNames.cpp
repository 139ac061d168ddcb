#include "NoteNames.h"

#include <QCoreApplication>

#include "NoteNameTexts.h"

QString NoteName(int key)
{
    if (key < 0 || key >= static_cast<int>(NOTE_NAMES.size()))
        return {};
    const auto name = NOTE_NAMES[static_cast<std::size_t>(key)];
    const QString source = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    return QCoreApplication::translate(NOTE_NAME_CONTEXT, source.toUtf8().constData());
}

QString StackedNoteName(int key)
{
    QString name = NoteName(key);
    return name.replace(QLatin1Char(' '), QLatin1Char('\n'));
}
