#include "Language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace {

QString Latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Whether the BCP 47 name `name` (de, de-AT, de-Latn-AT) is of the language `code`: the same
// name, or one that starts with it and a hyphen.
bool IsOf(const QString& name, std::string_view code)
{
    const QString language = Latin1(code);
    return name.compare(language, Qt::CaseInsensitive) == 0 ||
           (name.size() > language.size() && name.at(language.size()) == QLatin1Char('-') &&
            name.startsWith(language, Qt::CaseInsensitive));
}

const LanguageRow* RowOf(const QString& name)
{
    for (const LanguageRow& row : LanguageTable::Rows()) {
        if (name.compare(Latin1(row.code), Qt::CaseInsensitive) == 0)
            return &row;
    }
    for (const LanguageRow& row : LanguageTable::Rows()) {
        if (IsOf(name, row.code))
            return &row;
    }
    return nullptr;
}

// The translator of `file`, installed on the application; none when it cannot be read or is empty.
std::unique_ptr<QTranslator> Loaded(const QString& file, const QString& folder = {})
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder) || translator->isEmpty())
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

QString LanguageHelp()
{
    QStringList named;
    for (const LanguageRow& row : LanguageTable::Rows())
        named << QStringLiteral("%1 (%2)").arg(Latin1(row.code), Latin1(row.englishName));
    return QStringLiteral("Shows the game's texts in LANG: %1. Without it, the desktop's language chooses: "
                          "Japanese for Japanese and the C locale, English for a language not listed.")
        .arg(named.join(QStringLiteral(", ")));
}

}  // namespace

const LanguageRow& DesktopLanguage(const QStringList& uiLanguages)
{
    const auto rows = LanguageTable::Rows();
    for (const QString& name : uiLanguages) {
        if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
            return rows[LanguageTable::JAPANESE];
        if (const LanguageRow* row = RowOf(name))
            return *row;
    }
    return rows[uiLanguages.isEmpty() ? LanguageTable::JAPANESE : LanguageTable::ENGLISH];
}

QString LanguageCodes(const QString& separator)
{
    QStringList codes;
    for (const LanguageRow& row : LanguageTable::Rows())
        codes << Latin1(row.code);
    return codes.join(separator);
}

LanguageOption::LanguageOption(QCommandLineParser& parser)
    : m_lang(QStringLiteral("lang"), LanguageHelp(), QStringLiteral("LANG"))
{
    parser.addOption(m_lang);
}

const LanguageRow* LanguageOption::Choose(const QCommandLineParser& parser, QString& error) const
{
    if (!parser.isSet(m_lang))
        return &DesktopLanguage(QLocale::system().uiLanguages());
    const QString value = parser.value(m_lang);
    if (const LanguageRow* row = LanguageTable::Find(value.toStdString()))
        return row;
    error = QStringLiteral("--lang takes one of %1, not \"%2\"").arg(LanguageCodes(QStringLiteral(", ")), value);
    return nullptr;
}

Translation::Translation(const LanguageRow& language, const QString& texts)
{
    // Qt's own texts in the game's language, where the system has them (qt6-translations-l10n).
    m_qtTranslator =
        Loaded(QStringLiteral("qtbase_") + Latin1(language.code), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Japanese is the texts' own language: nothing more to load.
    if (language.translations.empty())
        return;
    const QString file = texts.isEmpty() ? Latin1(language.translations) : texts;
    m_translator = Loaded(file);
    if (!m_translator) {
        std::fprintf(stderr,
                     "velmora: cannot read the %s texts from %s, the game shows its Japanese texts: "
                     "reinstall the game or start it with --lang ja\n",
                     language.englishName.data(), qPrintable(file));
    }
}

Translation::~Translation()
{
    for (QTranslator* translator : {m_translator.get(), m_qtTranslator.get()}) {
        if (translator)
            QCoreApplication::removeTranslator(translator);
    }
}
