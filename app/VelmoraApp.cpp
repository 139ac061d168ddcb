#include "VelmoraApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DeferredSoundOutput.h"
#include "EndSignals.h"
#include "FirstFrameWatcher.h"
#include "HistoryPlaces.h"
#include "Language.h"
#include "LatencyLog.h"
#include "LostDisplayEnd.h"
#include "MidiKeys.h"
#include "MidiOptions.h"
#include "NoDisplayGuard.h"
#include "ProgressHost.h"
#include "ProgressKeeper.h"
#include "ProgressModuleLoader.h"
#include "QtNoise.h"
#include "QtOptions.h"
#include "SoundEngineLoader.h"
#include "TrainerHost.h"
#include "TrainerTrial.h"
#include "VelmoraDlg.h"
#include "WindowLossWatcher.h"

namespace {
const QString ORGANIZATION = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");
// Translated when shown, under the context HELP_CONTEXT.
constexpr char HELP_CONTEXT[] = "CVelmoraApp";
const char* const HELP_TEXT =
    QT_TRANSLATE_NOOP("CVelmoraApp", "遊び方\n\n"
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
                                     "ド〜上のド (MIDI 60〜72) が絵の鍵盤になり、ほかの鍵は音が鳴るだけです。\n"
                                     "問題の音が鳴っている間 (「再生」の 1 秒) は、\n"
                                     "MIDI キーボードを弾いても音は鳴らず、答えにもなりません。\n"
                                     "判定や遊び方の表示が開いている間も同じです。\n\n"
                                     "F2 で成績の窓が開きます (音ごとの正解率、取り違えの表、日ごとの変化)。\n"
                                     "そこで「この端末に成績を保存する」を選んだときだけ、\n"
                                     "答えを %1 に保存します\n"
                                     "(設定は %2)。\n"
                                     "「記録を削除」で保存した記録を消せます。");
// Shown below HELP_TEXT: which notes the game takes from elsewhere, and why (docs/pitch-survey.md).
const char* const SOUND_HELP_TEXT = QT_TRANSLATE_NOOP(
    "CVelmoraApp", "音について\n\n"
                   "標準の音源 (FluidR3_GM) には、名前と違う高さで鳴る音や鳴らない音があります\n"
                   "(ドローバー・オルガンは 2 オクターブ低く、コントラバスは C4 から上が鳴りません)。\n"
                   "その音だけは、小さな音源 TimGM6mb の同じ楽器か、同じ仲間の近い楽器で鳴らします。\n"
                   "リストには選んだ楽器の名前がそのまま出ます。\n"
                   "--soundfont で選んだ音源は、そのまま鳴ります。");

// In the help text in place of a folder, where there is no usable HOME.
const char* const NO_FOLDER = QT_TRANSLATE_NOOP("CVelmoraApp", "(ホームフォルダーがないため、この回の間だけ)");

// `folder` as the help text names it.
QString HelpFolder(const QString& folder)
{
    return folder.isEmpty() ? QCoreApplication::translate(HELP_CONTEXT, NO_FOLDER)
                            : HistoryPlaces::Shown(folder) + QLatin1Char('/');
}

// Adds `option` to `parser`.
QCommandLineOption Added(QCommandLineParser& parser, const QCommandLineOption& option)
{
    parser.addOption(option);
    return option;
}

// The game's options, added to a parser in the order --help lists them.
struct GameOptions {
    explicit GameOptions(QCommandLineParser& parser)
        : version(parser.addVersionOption()),
          help(Added(parser, {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")})),
          soundfont(Added(parser,
                          {QStringLiteral("soundfont"),
                           QStringLiteral("General MIDI soundfont to play the notes with."), QStringLiteral("FILE")})),
          midi(parser),
          language(parser)
    {
    }

    const QCommandLineOption version;
    const QCommandLineOption help;
    const QCommandLineOption soundfont;
    const MidiOptions midi;
    const LanguageOption language;
};

// The MIDI input and the language a command line asks for, or what is wrong with it in one line.
struct CommandLineChoice {
    QString error;
    MidiInputConfig midi;
    const LanguageRow* language = nullptr;
};

// `arguments` read by `parser`. The game takes options only.
CommandLineChoice ReadCommandLine(QCommandLineParser& parser, const GameOptions& options, const QStringList& arguments)
{
    CommandLineChoice choice;
    QString& error = choice.error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    else {
        const std::optional<MidiInputConfig> midi = options.midi.Config(parser, error);
        const LanguageRow* language = midi ? options.language.Choose(parser, error) : nullptr;
        if (midi && language) {
            choice.midi = *midi;
            choice.language = language;
        }
        return choice;
    }
    if (error.endsWith(QLatin1Char('.')))
        error.chop(1);
    error += QStringLiteral(
                 ": usage: velmora [--soundfont FILE] [--midi-in PORT | --no-midi] [--lang %1], or velmora --help")
                 .arg(LanguageCodes(QStringLiteral("|")));
    return choice;
}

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

// Ends the game's window from wherever its event loop stands: the boxes open over it (the verdict,
// the help) each run a loop of their own, which would hold the end back until they were dismissed.
void EndWindow(QDialog& window)
{
    while (QWidget* box = QApplication::activeModalWidget()) {
        if (box == &window)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
        if (QApplication::activeModalWidget() == box)
            break;
    }
    window.reject();
}

std::unique_ptr<SoundOutput> MakeEngine(const std::vector<std::string>& folders, const SoundEngineConfig& config)
{
    const SoundEngineLoad load = LoadSoundEngine(folders);
    if (!load.factory) {
        std::fprintf(stderr, "velmora: %s\n", load.error.c_str());
        return nullptr;
    }
    return std::unique_ptr<SoundOutput>(load.factory(config));
}
}  // namespace

CVelmoraApp::CVelmoraApp(int& argc, char** argv) : m_argc(argc), m_argv(argv)
{
    QCoreApplication::setOrganizationName(ORGANIZATION);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

bool CVelmoraApp::ParseCommandLine()
{
    // Qt's messages pass through the filter from the first on, --help's too.
    DropQtNoise();
    // --help, --version and a wrong command line need no display: they are answered before the
    // window system is opened, whose own options are then still among the arguments. The
    // arguments are decoded as the application object would; making one costs the window time.
    QCommandLineParser early;
    early.setApplicationDescription(QStringLiteral("Velmora: an ear-training game for absolute pitch."));
    const GameOptions earlyOptions(early);
    AddQtOptions(early);
    QStringList arguments;
    for (int i = 0; i < m_argc; ++i)
        arguments << QString::fromLocal8Bit(m_argv[i]);
    const QString earlyError = ReadCommandLine(early, earlyOptions, arguments).error;
    if (early.isSet(earlyOptions.help)) {
        // The usage line names the program as the application object has it.
        const QCoreApplication console(m_argc, m_argv);
        std::fputs(qPrintable(early.helpText()), stdout);
        return false;
    }
    if (early.isSet(earlyOptions.version)) {
        std::printf("Velmora %s\n", VELMORA_VERSION);
        return false;
    }
    // Without a display the early error is said (status 2); with one, the arguments the window
    // system leaves decide, read as the application object has them.
    {
        const NoDisplayGuard guard(earlyError);
        m_app.emplace(m_argc, m_argv);
    }
    QCommandLineParser parser;
    const GameOptions options(parser);
    const CommandLineChoice choice = ReadCommandLine(parser, options, QCoreApplication::arguments());
    if (!choice.error.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(choice.error));
        m_exitCode = 2;
        return false;
    }
    m_midiConfig = choice.midi;
    m_language = choice.language;
    if (parser.isSet(options.soundfont))
        m_soundfont = RawOptionValue(m_argc, m_argv, "--soundfont");
    return true;
}

bool CVelmoraApp::InitInstance()
{
    if (!ParseCommandLine())
        return false;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    // Installed before any window exists, which reads its texts as it is built.
    const Translation translation(*m_language);

    const std::unique_ptr<LatencyLog> latencyLog = LatencyLog::FromEnvironment();
    SoundEngineConfig config;
    config.soundfont = m_soundfont;
    config.probe = latencyLog ? &latencyLog->Probe() : nullptr;
    // The engine and its libraries load once the window is on the screen.
    const std::vector<std::string> folders = EngineFolders();
    DeferredSoundOutput sound([folders, config] { return MakeEngine(folders, config); });

    // Goes after the dialog, which ends the notes its keys hold.
    std::optional<MidiKeys> midiKeys;
    CVelmoraDlg dlg(sound);
    dlg.SetLanguage(*m_language);
    // Counts this run's answers; keeps them on disk only when the player asked for it.
    ProgressKeeper progress(dlg.Recorder());
    dlg.SetDrawWeights([&progress] { return progress.NextDrawWeights(); });
    ProgressHost progressWindow(progress, &dlg,
                                [folders](std::string& error) { return LoadProgressModule(folders, error); });
    // F3: the trainer's window, made on the first F3.
    TrainerHost trainer(dlg, std::random_device()());
    trainer.SetKeeping([&progress](const TrainerTrial& trial) { progress.AddTrainerAnswer(AnswerOfTrial(trial)); },
                       [&progress](TrainerHost::Loaded loaded) { progress.ReadTrainerAnswers(std::move(loaded)); });
    progressWindow.SetOpenSession([&trainer] { return trainer.OpenSessionId(); });
    QObject::connect(&dlg.Practice(), &PracticeRun::Ended, &progressWindow, &ProgressHost::SessionEnded,
                     Qt::QueuedConnection);
    if (latencyLog)
        QObject::connect(&dlg.Practice(), &PracticeRun::TrialEnded, &dlg,
                         [&latencyLog](const FinishedTrial& outcome) { latencyLog->AddTrial(outcome); });
    midiKeys.emplace(dlg, m_midiConfig, [folders] { return LoadSoundEngine(folders).midiFactory; });
    new FirstFrameWatcher(&dlg, [&sound, &midiKeys] {
        sound.StartLoading();
        midiKeys->Open();
    });
    // A window destroyed by another client ends the game as its close box would, at once.
    const WindowLossWatcher lossWatcher(dlg, [&dlg] { EndWindow(dlg); });
    // So do SIGTERM, SIGHUP and SIGINT: the history's end comes after them too.
    const EndSignals endSignals([&dlg] { EndWindow(dlg); });
    // The open question's answer is final there too, and kept with the others.
    const LostDisplayEnd lostDisplay([&dlg, &progress] {
        dlg.Recorder().EndQuestion();
        progress.Finish();
    });
    // A progress window destroyed so is dropped, and F2 makes a new one; its watcher stays to keep
    // the X errors about the old window off stderr.
    std::vector<std::unique_ptr<WindowLossWatcher>> progressLoss;
    QObject::connect(
        &progressWindow, &ProgressHost::WindowMade, &dlg, [&progressLoss, &progressWindow](QWidget* window) {
            progressLoss.push_back(std::make_unique<WindowLossWatcher>(
                *window, [&progressWindow, window = QPointer<QWidget>(window)] { progressWindow.Forget(window); }));
        });
    // F2 may come before the watcher has told of the loss.
    progressWindow.SetWindowCheck(&NativeWindowExists);
    QShortcut help(QKeySequence::HelpContents, &dlg);
    QObject::connect(&help, &QShortcut::activated, &dlg, [this, &dlg] { OnHelp(&dlg); });
    dlg.exec();
    // The game's end ends the open question: its answer is kept with the others.
    dlg.Recorder().EndQuestion();
    return false;
}

void CVelmoraApp::OnHelp(QWidget* owner)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"),
                    QCoreApplication::translate(HELP_CONTEXT, HELP_TEXT)
                            .arg(HelpFolder(HistoryPlaces::DataFolder()), HelpFolder(HistoryPlaces::ConfigFolder())) +
                        QStringLiteral("\n\n") + QCoreApplication::translate(HELP_CONTEXT, SOUND_HELP_TEXT),
                    QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}
