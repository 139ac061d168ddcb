#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QCommandLineParser;
class QTranslator;

// The languages the game's texts come in: Japanese, their source, and English.
enum class Language { Japanese, English };

// The language for the desktop's preferred languages, most wanted first (QLocale's
// uiLanguages()): the first of them the game has, Japanese also for the C/POSIX locale (no
// preference stated); English when the game has none of them.
Language DesktopLanguage(const QStringList& uiLanguages);

// The command line's choice of language: `--lang ja|en`.
class LanguageOption {
public:
    // Adds the option to `parser`.
    explicit LanguageOption(QCommandLineParser& parser);

    // The language the parsed command line names, else the desktop's; none, with the line that
    // says why in `error`, for a value that names no language of the game.
    std::optional<Language> Choose(const QCommandLineParser& parser, QString& error) const;

private:
    QCommandLineOption m_lang;
};

// The texts in `language` for as long as it lives: the English translator installed on the
// application, or nothing at all for Japanese, the texts' own language.
class Translation {
public:
    // The English texts built into the game.
    static const QString BUILT_IN_ENGLISH;

    // An English file that cannot be read leaves the Japanese texts, with one line on stderr.
    explicit Translation(Language language, const QString& englishFile = BUILT_IN_ENGLISH);
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

private:
    std::unique_ptr<QTranslator> m_translator;
};
