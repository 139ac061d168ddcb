#include "TranslatedText.h"

#include <QCoreApplication>

QString TranslatedText(const char* context, std::u16string_view source)
{
    const QString text = QString::fromUtf16(source.data(), static_cast<qsizetype>(source.size()));
    return QCoreApplication::translate(context, text.toUtf8().constData());
}
