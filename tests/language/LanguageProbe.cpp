// Starts the game's dialog as the game would choose and load its language, from the environment
// and the command line (`--lang`; `--texts-file FILE` stands in for the language's built-in
// texts), and prints what the player reads: one "what<TAB>text" line per text, and the language
// whose keyboard pictures the dialog shows.
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "KeyboardGeometry.h"
#include "KeyboardPicture.h"
#include "Language.h"
#include "QtNoise.h"
#include "RecordingSoundOutput.h"
#include "VelmoraDlg.h"

namespace {
void Print(const char* what, const QString& text)
{
    std::printf("%s\t%s\n", what, qPrintable(text));
}
}  // namespace

int main(int argc, char** argv)
{
    DropQtNoise();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const LanguageOption language(parser);
    const QCommandLineOption textsFile(QStringLiteral("texts-file"), QString(), QStringLiteral("FILE"));
    parser.addOption(textsFile);
    parser.process(app);
    QString error;
    const LanguageRow* chosen = language.Choose(parser, error);
    if (!chosen) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const Translation translation(*chosen, parser.value(textsFile));

    RecordingSoundOutput sound;
    CVelmoraDlg dlg(sound);
    dlg.SetLanguage(*chosen);
    dlg.show();
    const QImage shown = qobject_cast<KeyboardPicture*>(dlg.GetDlgItem(CVelmoraDlg::IDC_KEYBOARD))->Picture().toImage();
    for (const LanguageRow& row : LanguageTable::Rows()) {
        if (ResourceModule(row.pictureSet).LoadBitmap(PICTURE_NO_KEY).toImage() == shown)
            Print("pictures", QString::fromLatin1(row.code.data(), static_cast<qsizetype>(row.code.size())));
    }
    const auto button = [&dlg](int id) { return qobject_cast<QPushButton*>(dlg.GetDlgItem(id))->text(); };
    const auto entry = [&dlg](int id, int index) {
        return qobject_cast<QComboBox*>(dlg.GetDlgItem(id))->itemText(index);
    };
    Print("play", button(CVelmoraDlg::IDC_PLAY));
    Print("change", button(CVelmoraDlg::IDC_CHANGE));
    Print("judge", button(CVelmoraDlg::IDC_JUDGE));
    Print("exit", button(CVelmoraDlg::IDCANCEL));
    Print("random", entry(CVelmoraDlg::IDC_QUESTION_INSTRUMENT, 0));
    Print("question program 0", entry(CVelmoraDlg::IDC_QUESTION_INSTRUMENT, 1));
    Print("keyboard program 0", entry(CVelmoraDlg::IDC_KEYBOARD_INSTRUMENT, 0));

    // A key played and judged: the verdict box's text.
    dlg.PressNote(60, 100);
    dlg.ReleaseNote(60);
    qobject_cast<QPushButton*>(dlg.GetDlgItem(CVelmoraDlg::IDC_JUDGE))->click();
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Print("verdict", box->text());
        box->accept();
    }
    return 0;
}
