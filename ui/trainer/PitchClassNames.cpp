#include "PitchClassNames.h"

#include <QCoreApplication>
#include <array>

QString PitchClassName(int pitchClass)
{
    static constexpr std::array<const char*, 12> names = {
        QT_TRANSLATE_NOOP("PitchClassNames", "ド"),    QT_TRANSLATE_NOOP("PitchClassNames", "ド#"),
        QT_TRANSLATE_NOOP("PitchClassNames", "レ"),    QT_TRANSLATE_NOOP("PitchClassNames", "レ#"),
        QT_TRANSLATE_NOOP("PitchClassNames", "ミ"),    QT_TRANSLATE_NOOP("PitchClassNames", "ファ"),
        QT_TRANSLATE_NOOP("PitchClassNames", "ファ#"), QT_TRANSLATE_NOOP("PitchClassNames", "ソ"),
        QT_TRANSLATE_NOOP("PitchClassNames", "ソ#"),   QT_TRANSLATE_NOOP("PitchClassNames", "ラ"),
        QT_TRANSLATE_NOOP("PitchClassNames", "ラ#"),   QT_TRANSLATE_NOOP("PitchClassNames", "シ"),
    };
    if (pitchClass < 0 || pitchClass >= static_cast<int>(names.size()))
        return {};
    return QCoreApplication::translate("PitchClassNames", names[static_cast<std::size_t>(pitchClass)]);
}
