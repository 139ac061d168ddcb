#include <QComboBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <map>

#include "AnswersCsv.h"
#include "ConfusionGrid.h"
#include "Language.h"
#include "NoteNames.h"
#include "RecordingSoundOutput.h"
#include "SystemReason.h"
#include "VelmoraDlg.h"

namespace {

struct Texts {
    QString play, change, judge, exit, random, program0;
    QStringList verdicts;
};

const std::map<QString, Texts> EXPECTED_TEXTS = {
    {QStringLiteral("ja"),
     {"再生",
      "変更",
      "判定",
      "終了",
      "ランダム",
      "生のグランドピアノ",
      {"正解！", "もっと高音です", "もっと低音です"}}},
    {QStringLiteral("en"),
     {"Play",
      "Change",
      "Judge",
      "Exit",
      "Random",
      "Acoustic Grand Piano",
      {"Correct!", "Higher: the question is above your key", "Lower: the question is below your key"}}},
    {QStringLiteral("de"),
     {"Spielen",
      "Neu",
      "Prüfen",
      "Beenden",
      "Zufällig",
      "Akustischer Flügel",
      {"Richtig!", "Höher: Der gesuchte Ton liegt über deiner Taste",
       "Tiefer: Der gesuchte Ton liegt unter deiner Taste"}}},
    {QStringLiteral("fr"),
     {"Écouter",
      "Changer",
      "Vérifier",
      "Quitter",
      "Au hasard",
      "Piano acoustique",
      {"Juste !", "Plus haut : la note cherchée est au-dessus de votre touche",
       "Plus bas : la note cherchée est au-dessous de votre touche"}}},
};

QString Code(const LanguageRow& row)
{
    return QString::fromLatin1(row.code.data(), static_cast<qsizetype>(row.code.size()));
}

QString Name(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

// Every row of the table as a test row named by its code.
void AddLanguageRows()
{
    QTest::addColumn<QString>("code");
    for (const LanguageRow& row : LanguageTable::Rows())
        QTest::newRow(qPrintable(Code(row))) << Code(row);
}

const LanguageRow& Row(const QString& code)
{
    return *LanguageTable::Find(code.toStdString());
}

struct ProbeRun {
    std::map<QString, QString> texts;
    QStringList errorLines;
    int exitCode = -1;
};

// The dialog's texts as the probe reads them with `environment` (over one without any language
// setting) and `arguments`.
ProbeRun RunProbe(const QStringList& environment, const QStringList& arguments)
{
    const QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VELMORA_LANGUAGE_PROBE), arguments);
    ProbeRun run;
    if (!probe.waitForFinished(60'000)) {
        probe.kill();
        probe.waitForFinished();
        return run;
    }
    run.exitCode = probe.exitCode();
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1Char('\t')))
            run.texts[line.section(QLatin1Char('\t'), 0, 0)] = line.section(QLatin1Char('\t'), 1);
    }
    run.errorLines = QString::fromUtf8(probe.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The offscreen platform's own remark on every window.
    run.errorLines.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
    return run;
}

void CompareTexts(const ProbeRun& run, const Texts& expected)
{
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.texts.count("play"), qPrintable(run.errorLines.join(QLatin1Char('\n'))));
    QCOMPARE(run.texts.at("play"), expected.play);
    QCOMPARE(run.texts.at("change"), expected.change);
    QCOMPARE(run.texts.at("judge"), expected.judge);
    QCOMPARE(run.texts.at("exit"), expected.exit);
    QCOMPARE(run.texts.at("random"), expected.random);
    QCOMPARE(run.texts.at("question program 0"), expected.program0);
    QCOMPARE(run.texts.at("keyboard program 0"), expected.program0);
    QVERIFY2(expected.verdicts.contains(run.texts.at("verdict")), qPrintable(run.texts.at("verdict")));
}

// The rectangle a push button's style draws its text in.
QRect TextRect(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void desktopLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        QTest::newRow("C locale") << QStringList{"C"} << "ja";
        QTest::newRow("Japanese") << QStringList{"ja-JP", "ja-Jpan-JP", "ja"} << "ja";
        QTest::newRow("English") << QStringList{"en-GB", "en-Latn-GB", "en"} << "en";
        QTest::newRow("German") << QStringList{"de-DE", "de-Latn-DE", "de"} << "de";
        QTest::newRow("French of Canada") << QStringList{"fr-CA", "fr-Latn-CA", "fr"} << "fr";
        QTest::newRow("no row: English") << QStringList{"it-IT", "it-Latn-IT", "it"} << "en";
        QTest::newRow("first the game has") << QStringList{"it", "de", "ja", "en"} << "de";
        QTest::newRow("English before Japanese") << QStringList{"es", "en", "ja"} << "en";
        QTest::newRow("none stated") << QStringList{} << "ja";
        // Jamaican Creole, Javanese and Delaware: not Japanese or German, though their codes start alike.
        QTest::newRow("jam, jav, del") << QStringList{"jam", "jav-Latn", "del"} << "en";
    }
    void desktopLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, language);
        QCOMPARE(Code(DesktopLanguage(uiLanguages)), language);
    }

    // The game's way from the environment and the command line to the texts and the keyboard
    // pictures on the screen.
    void chosenTexts_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("language");
        QTest::newRow("C") << QStringList{"LANG=C"} << QStringList{} << "ja";
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << QStringList{} << "ja";
        QTest::newRow("nothing set") << QStringList{} << QStringList{} << "ja";
        QTest::newRow("ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{} << "ja";
        QTest::newRow("en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << QStringList{} << "en";
        // Not generated on the test machines: the name alone chooses.
        QTest::newRow("de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << QStringList{} << "de";
        QTest::newRow("fr_FR.UTF-8") << QStringList{"LANG=fr_FR.UTF-8"} << QStringList{} << "fr";
        QTest::newRow("fr_CA.UTF-8") << QStringList{"LANG=fr_CA.UTF-8"} << QStringList{} << "fr";
        QTest::newRow("LC_ALL=de_AT.UTF-8")
            << QStringList{"LC_ALL=de_AT.UTF-8", "LANG=ja_JP.UTF-8"} << QStringList{} << "de";
        QTest::newRow("not in the table") << QStringList{"LANG=it_IT.UTF-8"} << QStringList{} << "en";
        QTest::newRow("LANGUAGE=ja") << QStringList{"LANGUAGE=ja", "LANG=en_US.UTF-8"} << QStringList{} << "ja";
        QTest::newRow("LANGUAGE=de:fr") << QStringList{"LANGUAGE=de:fr", "LANG=fr_FR.UTF-8"} << QStringList{} << "de";
        QTest::newRow("LANGUAGE list") << QStringList{"LANGUAGE=it:ja", "LANG=it_IT.UTF-8"} << QStringList{} << "ja";
        QTest::newRow("LC_ALL") << QStringList{"LC_ALL=en_US.UTF-8", "LANG=ja_JP.UTF-8"} << QStringList{} << "en";
        QTest::newRow("LC_MESSAGES") << QStringList{"LC_MESSAGES=fr_FR.UTF-8", "LANG=ja_JP.UTF-8"} << QStringList{}
                                     << "fr";
        QTest::newRow("--lang en") << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--lang", "en"} << "en";
        QTest::newRow("--lang ja") << QStringList{"LANG=en_US.UTF-8"} << QStringList{"--lang=ja"} << "ja";
        QTest::newRow("--lang de") << QStringList{"LANG=fr_FR.UTF-8"} << QStringList{"--lang", "de"} << "de";
        QTest::newRow("--lang fr") << QStringList{} << QStringList{"--lang", "fr"} << "fr";
    }
    void chosenTexts()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, language);
        const ProbeRun run = RunProbe(environment, arguments);
        CompareTexts(run, EXPECTED_TEXTS.at(language));
        QCOMPARE(run.texts.at("pictures"), language);
        QVERIFY2(run.errorLines.isEmpty(), qPrintable(run.errorLines.join(QLatin1Char('\n'))));
    }

    // A code the table has no row of: the codes it has, and status 2.
    void unknownCode()
    {
        const ProbeRun run = RunProbe({}, {"--lang", "xx"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errorLines, QStringList{"--lang takes one of ja, en, de, fr, not \"xx\""});
    }

    // English texts that cannot be read: the Japanese ones, and one line that says so.
    void unreadableEnglish_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("missing") << false << QByteArray();
        // The .qm magic number, and then no translation.
        QTest::newRow("damaged") << true
                                 << QByteArray("\x3c\xb8\x64\x18\xca\xef\x9c\x95") + " not the rest of a translation";
        QTest::newRow("empty") << true << QByteArray();
    }
    void unreadableEnglish()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velmora_en.qm"));
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const ProbeRun run = RunProbe({"LANG=en_US.UTF-8"}, {"--texts-file", path});
        CompareTexts(run, EXPECTED_TEXTS.at("ja"));
        QCOMPARE(run.errorLines.size(), 1);
        QVERIFY(run.errorLines[0].startsWith(
            QStringLiteral("velmora: cannot read the English texts from %1, the game shows its Japanese texts: ")
                .arg(path)));
    }

    // A name typed into the question list's field counts when it is one the list shows.
    void typedNameCountsInTheShownLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("program");
        constexpr int CLARINET = 71;
        constexpr int KEPT = 1;
        QTest::newRow("en: English name") << true << "Clarinet" << CLARINET;
        QTest::newRow("en: Japanese name") << true << "クラリネット" << KEPT;
        QTest::newRow("ja: Japanese name") << false << "クラリネット" << CLARINET;
        QTest::newRow("ja: English name") << false << "Clarinet" << KEPT;
    }
    void typedNameCountsInTheShownLanguage()
    {
        QFETCH(bool, english);
        QFETCH(QString, typed);
        QFETCH(int, program);
        const Translation translation(
            LanguageTable::Rows()[english ? LanguageTable::ENGLISH : LanguageTable::JAPANESE]);
        RecordingSoundOutput sound;
        CVelmoraDlg dlg(sound);
        dlg.show();
        auto* list = qobject_cast<QComboBox*>(dlg.GetDlgItem(CVelmoraDlg::IDC_QUESTION_INSTRUMENT));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(dlg.Quiz().m_nQuestionProgram, 1);
        list->lineEdit()->selectAll();
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, list->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(list->lineEdit()->text(), typed);
        qobject_cast<QPushButton*>(dlg.GetDlgItem(CVelmoraDlg::IDC_CHANGE))->click();
        QCOMPARE(dlg.Quiz().m_nQuestionProgram, program);
    }

    // Each text shows whole in its control at the window's fixed size and font.
    void textsFitTheirControls_data() { AddLanguageRows(); }
    void textsFitTheirControls()
    {
        QFETCH(QString, code);
        const Translation translation(Row(code));
        RecordingSoundOutput sound;
        CVelmoraDlg dlg(sound);
        dlg.show();
        const auto buttons = dlg.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 4);
        for (const QPushButton* button : buttons) {
            const QRect room = TextRect(button);
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            qInfo("%s: %dx%d in %dx%d", qPrintable(button->text()), text.width(), text.height(), room.width(),
                  room.height());
            QVERIFY2(text.width() <= room.width() && text.height() <= room.height(), qPrintable(button->text()));
        }
        if (code == QLatin1String("ja"))
            return;
        // The names in letters are short enough for the lists' edit fields as well.
        for (const QComboBox* list : dlg.findChildren<QComboBox*>()) {
            const QLineEdit* field = list->lineEdit();
            const int room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right();
            for (int i = 0; i < list->count(); ++i) {
                const int width = field->fontMetrics().horizontalAdvance(list->itemText(i));
                QVERIFY2(width <= room,
                         qPrintable(QStringLiteral("%1: %2 > %3").arg(list->itemText(i)).arg(width).arg(room)));
            }
        }
    }

    // The progress window and the CSV export name the notes as the keyboard picture labels them,
    // the upper C told apart from the lower one by a word beside its name.
    void noteNamesAreThePicturesLabels_data() { AddLanguageRows(); }
    void noteNamesAreThePicturesLabels()
    {
        QFETCH(QString, code);
        const LanguageRow& row = Row(code);
        const Translation translation(row);
        for (int key = 0; key < 12; ++key)
            QCOMPARE(NoteName(key), Name(row.keyNames[static_cast<std::size_t>(key)]));
        const QString high = NoteName(12);
        QVERIFY2(high != NoteName(0) && high.contains(Name(row.keyNames[12])), qPrintable(high));
        // The CSV export names the question's and the answer's notes the same way.
        Answer answer;
        answer.questionNote = 66;
        answer.answeredNote = 72;
        QVERIFY2(AnswerCsvRow(answer).endsWith(QLatin1Char(',') + NoteName(6) + QLatin1Char(',') + high),
                 qPrintable(AnswerCsvRow(answer)));
    }

    // Qt's own texts (the file chooser's) in the game's language, from the system's Qt
    // translations; none installed for English, whose texts are Qt's own.
    void qtTextsInTheGamesLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lookIn");
        QTest::newRow("en") << "en"
                            << "Look in:";
        QTest::newRow("ja") << "ja"
                            << "アドレス:";
        QTest::newRow("de") << "de"
                            << "Suchen in:";
        QTest::newRow("fr") << "fr"
                            << "Voir dans :";
    }
    void qtTextsInTheGamesLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, lookIn);
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
            QSKIP("Qt's translations are not installed (Debian package qt6-translations-l10n)");
        const Translation translation(Row(code));
        // Qt 6.8's French puts a no-break space before the colon, Qt 6.4's a plain one.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:").replace(QChar(0x00A0), QLatin1Char(' ')),
                 lookIn);
    }

    // The system's reasons for a failed export, in the game's language; an unknown one in the
    // system's words, in parentheses.
    void systemReasons_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("missingFolder");
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("ja") << "ja"
                            << "そのフォルダーまたはファイルがありません"
                            << "読み取り専用のファイルシステムです"
                            << "システムのエラー (Something odd)";
        QTest::newRow("en") << "en"
                            << "no such folder or file"
                            << "the file system is read-only"
                            << "system error (Something odd)";
        QTest::newRow("de") << "de"
                            << "Ordner oder Datei nicht vorhanden"
                            << "das Dateisystem ist schreibgeschützt"
                            << "Systemfehler (Something odd)";
        QTest::newRow("fr") << "fr"
                            << "dossier ou fichier introuvable"
                            << "le système de fichiers est en lecture seule"
                            << "erreur système (Something odd)";
    }
    void systemReasons()
    {
        QFETCH(QString, code);
        QFETCH(QString, missingFolder);
        QFETCH(QString, readOnly);
        QFETCH(QString, unknown);
        const Translation translation(Row(code));
        const QTemporaryDir dir;
        QString error;
        AnswersCsvWriter csv(dir.filePath(QStringLiteral("gone/answers.csv")));
        QVERIFY(!csv.Open(error));
        QCOMPARE(SystemReason(error), missingFolder);
        // As QSaveFile reports a file system mounted read-only, which a test cannot mount.
        QCOMPARE(SystemReason(qt_error_string(EROFS)), readOnly);
        QCOMPARE(SystemReason(QStringLiteral("Something odd")), unknown);
    }

    // The confusion grid's headers show every name whole, across (a name of two words on two
    // lines) and down.
    void gridHeadersFit_data() { AddLanguageRows(); }
    void gridHeadersFit()
    {
        QFETCH(QString, code);
        const Translation translation(Row(code));
        ConfusionGrid grid;
        grid.resize(grid.sizeHint());
        grid.show();
        for (const QHeaderView* header : {grid.horizontalHeader(), grid.verticalHeader()}) {
            for (int section = 0; section < NOTE_COUNT; ++section) {
                const QString name = grid.model()->headerData(section, header->orientation()).toString();
                QCOMPARE(QString(name).replace(QLatin1Char('\n'), QLatin1Char(' ')), NoteName(section));
                const QSize text = header->fontMetrics().size(0, name);
                const QSize room = header->orientation() == Qt::Horizontal
                                       ? QSize(header->sectionSize(section), header->height())
                                       : QSize(header->width(), header->sectionSize(section));
                // The style's margin on either side of a section's text.
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                qInfo("%s: %dx%d in %dx%d", qPrintable(name), text.width(), text.height(), room.width(), room.height());
                QVERIFY2(text.width() + 2 * margin <= room.width() && text.height() <= room.height(), qPrintable(name));
            }
        }
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
