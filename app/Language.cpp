#include "Language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

const QString Translation::BUILT_IN_ENGLISH = QStringLiteral(":/i18n/velmora_en.qm");

namespace {
// Whether the BCP 47 name `name` (ja, ja-JP, ja-Jpan-JP) is of the language `code`.
bool IsOf(const QString& name, QLatin1String code)
{
    return name.startsWith(code) && (name.size() == code.size() || name.at(code.size()) == QLatin1Char('-'));
}
}  // namespace

Language DesktopLanguage(const QStringList& uiLanguages)
{
    for (const QString& name : uiLanguages) {
        if (name == QLatin1String("C") || name == QLatin1String("POSIX") || IsOf(name, QLatin1String("ja")))
            return Language::Japanese;
        if (IsOf(name, QLatin1String("en")))
            return Language::English;
    }
    return uiLanguages.isEmpty() ? Language::Japanese : Language::English;
}

LanguageOption::LanguageOption(QCommandLineParser& parser)
    : m_lang(QStringLiteral("lang"),
             QStringLiteral("Shows the game's texts in LANG: ja (Japanese) or en (English). Without it, the "
                            "desktop's language chooses: Japanese for Japanese and the C locale, English "
                            "otherwise."),
             QStringLiteral("LANG"))
{
    parser.addOption(m_lang);
}

std::optional<Language> LanguageOption::Choose(const QCommandLineParser& parser, QString& error) const
{
    if (!parser.isSet(m_lang))
        return DesktopLanguage(QLocale::system().uiLanguages());
    const QString value = parser.value(m_lang);
    if (value == QLatin1String("ja"))
        return Language::Japanese;
    if (value == QLatin1String("en"))
        return Language::English;
    error = QStringLiteral("--lang takes ja or en, not \"%1\"").arg(value);
    return std::nullopt;
}

Translation::Translation(Language language, const QString& englishFile)
{
    // Japanese is the texts' own language: nothing to load, nothing added to the start.
    if (language == Language::Japanese)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(englishFile) || translator->isEmpty()) {
        std::fprintf(stderr,
                     "velmora: cannot read the English texts from %s, the game shows its Japanese texts: "
                     "reinstall the game or start it with --lang ja\n",
                     qPrintable(englishFile));
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}

Translation::~Translation()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}
