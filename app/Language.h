#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <memory>

#include "LanguageTable.h"

class QCommandLineParser;
class QTranslator;

// The row for the desktop's preferred languages, most wanted first (QLocale's uiLanguages()): for
// the first of them the table has a row of, by the whole name and then by its language alone
// (de-AT is German); Japanese also for the C/POSIX locale (no preference stated) and an empty
// list; English when the table has none of them.
const LanguageRow& DesktopLanguage(const QStringList& uiLanguages);

// The codes of the table's languages, in its order, joined by `separator`: "ja, en, de, fr".
QString LanguageCodes(const QString& separator);

// The command line's choice of language: `--lang CODE`, any code of the table.
class LanguageOption {
public:
    // Adds the option to `parser`.
    explicit LanguageOption(QCommandLineParser& parser);

    // The language the parsed command line names, else the desktop's; none, with the line that
    // says why in `error`, for a value that names no language of the table.
    const LanguageRow* Choose(const QCommandLineParser& parser, QString& error) const;

private:
    QCommandLineOption m_lang;
};

// The texts in `language` for as long as it lives: the game's translator installed on the
// application (none for Japanese, the texts' own language), and Qt's own texts (the file chooser,
// its questions and buttons) in that language where the system has them.
class Translation {
public:
    // `texts` stands in for the row's embedded translation. One that cannot be read leaves the
    // Japanese texts, with one line on stderr; Qt's own texts missing is no error.
    explicit Translation(const LanguageRow& language, const QString& texts = {});
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

private:
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
