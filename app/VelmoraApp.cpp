#include "VelmoraApp.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DeferredSoundOutput.h"
#include "FirstFrameWatcher.h"
#include "LatencyLog.h"
#include "MidiKeys.h"
#include "MidiOptions.h"
#include "NoDisplayGuard.h"
#include "ProgressHost.h"
#include "ProgressKeeper.h"
#include "ProgressModuleLoader.h"
#include "SoundEngineLoader.h"
#include "VelmoraDlg.h"
#include "WindowLossWatcher.h"

namespace {
const QString kOrganization = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");
const QString kHelpText = QStringLiteral("遊び方\n\n"
                                         "「再生」で問題の音を聞きます。\n"
                                         "鍵盤を押すと、押している間その音が鳴り、その音が答えになります。\n"
                                         "「判定」で答えが合っているか確かめます。\n"
                                         "「変更」で新しい問題になります。\n\n"
                                         "上のリストで問題の楽器を、下のリストで鍵盤の楽器を選べます。\n"
                                         "「ランダム」にすると、問題ごとに楽器が変わります。\n\n"
                                         "文字キーでも鍵盤を押せます（リストの入力欄が選ばれていないとき）:\n"
                                         "　 W E 　 T Y U\n"
                                         "　A S D F G H J K\n"
                                         "A = ド (MIDI 60) … K = 上のド (MIDI 72)\n\n"
                                         "MIDI キーボードでも鍵盤を押せます:\n"
                                         "C4〜C5 (MIDI 60〜72) が絵の鍵盤になり、ほかの鍵は音が鳴るだけです。\n"
                                         "問題の音が鳴っている間 (「再生」の 1 秒) は、\n"
                                         "MIDI キーボードを弾いても音は鳴らず、答えにもなりません。\n\n"
                                         "F2 で成績の窓が開きます (音ごとの正解率、取り違えの表、日ごとの変化)。\n"
                                         "そこで「この端末に成績を保存する」を選んだときだけ、\n"
                                         "答えを ~/.local/share/velmora/ に保存します\n"
                                         "(設定は ~/.config/velmora/)。\n"
                                         "「記録を削除」で保存した記録を消せます。");

// The bytes given to a value option (`--name VALUE` or `--name=VALUE`, the last one counting) as
// the command line holds them. Qt's decoded arguments turn bytes that are not valid UTF-8 into
// U+FFFD, and so would a file name that is not.
std::string RawOptionValue(int argc, char** argv, const std::string& name)
{
    std::string value;
    const std::string joined = name + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--")
            break;
        if (argument == name && i + 1 < argc)
            value = argv[++i];
        else if (argument.rfind(joined, 0) == 0)
            value = argument.substr(joined.size());
    }
    return value;
}

// Where the engine module is looked for: beside the executable (the build tree), then where an
// installation puts it.
std::vector<std::string> EngineFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    return {QFile::encodeName(here).toStdString(),
            QFile::encodeName(QDir::cleanPath(here + QStringLiteral("/" VELMORA_ENGINE_RELATIVE_DIR))).toStdString()};
}

std::unique_ptr<CSoundOutput> MakeEngine(const std::vector<std::string>& folders, const SoundEngineConfig& config)
{
    const SoundEngineLoad load = LoadSoundEngine(folders);
    if (!load.factory) {
        std::fprintf(stderr, "velmora: %s\n", load.error.c_str());
        return nullptr;
    }
    return std::unique_ptr<CSoundOutput>(load.factory(config));
}
}  // namespace

CVelmoraApp::CVelmoraApp(int& argc, char** argv) : m_argc(argc), m_argv(argv)
{
    QCoreApplication::setOrganizationName(kOrganization);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

bool CVelmoraApp::ParseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora: an ear-training game for absolute pitch."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    const auto version = parser.addVersionOption();
    const QCommandLineOption soundfont(QStringLiteral("soundfont"),
                                       QStringLiteral("General MIDI soundfont to play the notes with."),
                                       QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(soundfont);
    const MidiOptions midi(parser);

    // --help and --version need no display: answer them before the window system is opened. The
    // arguments are decoded as the application object would; making one costs the window time.
    QStringList arguments;
    for (int i = 0; i < m_argc; ++i)
        arguments << QString::fromLocal8Bit(m_argv[i]);
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // The usage line names the program as the application object has it.
        const QCoreApplication console(m_argc, m_argv);
        std::fputs(qPrintable(parser.helpText()), stdout);
        return false;
    }
    if (parser.isSet(version)) {
        std::printf("Velmora %s\n", VELMORA_VERSION);
        return false;
    }
    // The window system's own options are taken out of the arguments once it is opened.
    {
        const NoDisplayGuard guard;
        m_app.emplace(m_argc, m_argv);
    }
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(parser.errorText()));
        m_exitCode = 2;
        return false;
    }
    QString error;
    const auto midiConfig = midi.Config(parser, error);
    if (!midiConfig) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(error));
        m_exitCode = 2;
        return false;
    }
    m_midiConfig = *midiConfig;
    if (parser.isSet(soundfont))
        m_soundfont = RawOptionValue(m_argc, m_argv, "--soundfont");
    return true;
}

bool CVelmoraApp::InitInstance()
{
    if (!ParseCommandLine())
        return false;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));

    const std::unique_ptr<LatencyLog> latencyLog = LatencyLog::FromEnvironment();
    SoundEngineConfig config;
    config.soundfont = m_soundfont;
    config.probe = latencyLog ? &latencyLog->Probe() : nullptr;
    // The engine and its libraries load once the window is on the screen.
    DeferredSoundOutput sound([folders = EngineFolders(), config] { return MakeEngine(folders, config); });

    // Goes after the dialog, which ends the notes its keys hold.
    std::optional<MidiKeys> midiKeys;
    CVelmoraDlg dlg(sound);
    // Counts this run's answers; keeps them on disk only when the player asked for it.
    ProgressKeeper progress(dlg.Recorder());
    dlg.SetDrawWeights([&progress] { return progress.NextDrawWeights(); });
    const ProgressHost progressWindow(
        progress, &dlg, [folders = EngineFolders()](std::string& error) { return LoadProgressModule(folders, error); });
    midiKeys.emplace(dlg, m_midiConfig, [folders = EngineFolders()] { return LoadSoundEngine(folders).midiFactory; });
    new FirstFrameWatcher(&dlg, [&sound, &midiKeys] {
        sound.StartLoading();
        midiKeys->Open();
    });
    // A window destroyed by another client ends the game as its close box would.
    const WindowLossWatcher lossWatcher(dlg, [&dlg] { dlg.reject(); });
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
