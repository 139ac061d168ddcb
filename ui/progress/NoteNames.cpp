#include "NoteNames.h"

#include <QCoreApplication>
#include <array>

QString NoteName(int key)
{
    static constexpr std::array<const char*, 13> names = {
        QT_TRANSLATE_NOOP("NoteNames", "ド"),     QT_TRANSLATE_NOOP("NoteNames", "ド#"),
        QT_TRANSLATE_NOOP("NoteNames", "レ"),     QT_TRANSLATE_NOOP("NoteNames", "レ#"),
        QT_TRANSLATE_NOOP("NoteNames", "ミ"),     QT_TRANSLATE_NOOP("NoteNames", "ファ"),
        QT_TRANSLATE_NOOP("NoteNames", "ファ#"),  QT_TRANSLATE_NOOP("NoteNames", "ソ"),
        QT_TRANSLATE_NOOP("NoteNames", "ソ#"),    QT_TRANSLATE_NOOP("NoteNames", "ラ"),
        QT_TRANSLATE_NOOP("NoteNames", "ラ#"),    QT_TRANSLATE_NOOP("NoteNames", "シ"),
        QT_TRANSLATE_NOOP("NoteNames", "上のド"),
    };
    if (key < 0 || key >= static_cast<int>(names.size()))
        return {};
    return QCoreApplication::translate("NoteNames", names[static_cast<std::size_t>(key)]);
}
