#include "TranslatedText.h"

#include <QCoreApplication>

#include "InstrumentCatalogue.h"

QString TranslatedText(const char* context, std::u16string_view source)
{
    const QString text = QString::fromUtf16(source.data(), static_cast<qsizetype>(source.size()));
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

QString InstrumentName(std::int32_t program)
{
    const auto& names = InstrumentCatalogue::Names();
    if (program < 0 || program >= static_cast<std::int32_t>(names.size()))
        return QString::number(program);
    return TranslatedText(InstrumentCatalogue::TEXT_CONTEXT, names[static_cast<std::size_t>(program)]);
}
