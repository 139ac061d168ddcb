#include "VelmoraApp.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>

#include "FluidSynthOutput.h"
#include "LatencyLog.h"
#include "VelmoraDlg.h"

namespace {
const QString kOrganization = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");
const QString kHelpText = QStringLiteral(
    "遊び方\n\n"
    "「再生」で問題の音を聞きます。\n"
    "鍵盤を押すと、押している間その音が鳴り、その音が答えになります。\n"
    "「判定」で答えが合っているか確かめます。\n"
    "「変更」で新しい問題になります。\n\n"
    "上のリストで問題の楽器を、下のリストで鍵盤の楽器を選べます。\n"
    "「ランダム」にすると、問題ごとに楽器が変わります。");
}  // namespace

CVelmoraApp::CVelmoraApp(int& argc, char** argv)
    : m_argc(argc),
      m_argv(argv)
{
    QCoreApplication::setOrganizationName(kOrganization);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

bool CVelmoraApp::ParseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora: an ear-training game for absolute pitch."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    const auto version = parser.addVersionOption();
    const QCommandLineOption soundfont(QStringLiteral("soundfont"),
                                       QStringLiteral("General MIDI soundfont to play the notes with."),
                                       QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(soundfont);

    // --help and --version need no display: answer them before the window system is opened.
    {
        const QCoreApplication console(m_argc, m_argv);
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(help)) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return false;
        }
        if (parser.isSet(version)) {
            std::printf("Velmora %s\n", VELMORA_VERSION);
            return false;
        }
    }
    // The window system's own options are taken out of the arguments once it is opened.
    m_app.emplace(m_argc, m_argv);
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(parser.errorText()));
        m_exitCode = 2;
        return false;
    }
    m_soundfont = parser.value(soundfont);
    return true;
}

bool CVelmoraApp::InitInstance()
{
    if (!ParseCommandLine())
        return false;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));

    const std::unique_ptr<LatencyLog> latencyLog = LatencyLog::FromEnvironment();
    CFluidSynthOutput::Options options;
    options.soundfont = m_soundfont.toStdString();
    options.probe = latencyLog ? &latencyLog->Probe() : nullptr;
    CFluidSynthOutput sound(options);

    CVelmoraDlg dlg(sound);
    QShortcut help(QKeySequence::HelpContents, &dlg);
    QObject::connect(&help, &QShortcut::activated, &dlg, [this, &dlg] { OnHelp(&dlg); });
    dlg.exec();
    return false;
}

void CVelmoraApp::OnHelp(QWidget* owner)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), kHelpText, QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}
