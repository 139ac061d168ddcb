// The MIDI input's hand-over to the dialog and the command line's choice of input, with a test
// double of the engine's MIDI input.
#include <QCommandLineParser>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "MidiKeys.h"
#include "MidiNotes.h"
#include "MidiOptions.h"
#include "RecordingSoundOutput.h"
#include "VelmoraDlg.h"

Q_DECLARE_METATYPE(MidiInputConfig::Route)

namespace {

using Events = std::vector<MidiKeyEvent>;

// An input that plays `events` from a thread of its own, waking its owner as the real one does.
class FakeMidiInput final : public MidiInput {
public:
    static inline std::atomic<int> destroyed = 0;

    FakeMidiInput(std::function<void()> wake, Events events)
        : m_wake(std::move(wake)),
          m_player([this, events = std::move(events)] {
              for (const MidiKeyEvent& event : events) {
                  bool wake = false;
                  {
                      const std::lock_guard lock(m_mutex);
                      m_waiting.push_back(event);
                      wake = !m_woken;
                      m_woken = true;
                  }
                  if (wake) {
                      m_wake();
                      const std::lock_guard lock(m_mutex);
                      m_wakes += 1;
                      m_woke.notify_all();
                  }
              }
          })
    {
    }
    // Until the owner has been woken once: keys wait before the input is even handed over.
    void WaitUntilWoken()
    {
        std::unique_lock lock(m_mutex);
        m_woke.wait(lock, [this] { return m_wakes > 0; });
    }
    ~FakeMidiInput() override;

    void Take(const std::function<void(const MidiKeyEvent&)>& handle) override
    {
        std::deque<MidiKeyEvent> taken;
        {
            const std::lock_guard lock(m_mutex);
            taken.swap(m_waiting);
            m_woken = false;
        }
        for (const MidiKeyEvent& event : taken)
            handle(event);
    }

private:
    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::deque<MidiKeyEvent> m_waiting;
    bool m_woken = false;
    int m_wakes = 0;
    std::condition_variable m_woke;
    std::thread m_player;
};

// What the engine's factory is asked and answers; a factory is a plain function.
struct Factory {
    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = true;  // the factory returns
    bool closes = true;    // an input's destructor returns
    int calls = 0;
    MidiInputConfig::Route route{};
    std::string port;
    Qt::HANDLE thread = nullptr;
    Events events;
    std::string error;
    bool opens = true;
};
Factory g_factory;

FakeMidiInput::~FakeMidiInput()
{
    m_player.join();
    std::unique_lock lock(g_factory.mutex);
    g_factory.changed.wait(lock, [] { return g_factory.closes; });
    ++destroyed;
}

MidiInput* OpenFake(const MidiInputConfig& config, std::string& error)
{
    std::unique_lock lock(g_factory.mutex);
    g_factory.changed.wait(lock, [] { return g_factory.gateOpen; });
    ++g_factory.calls;
    g_factory.route = config.route;
    g_factory.port = config.port;
    g_factory.thread = QThread::currentThreadId();
    error = g_factory.error;
    if (!g_factory.opens)
        return nullptr;
    auto* input = new FakeMidiInput(config.wake, g_factory.events);
    if (!g_factory.events.empty())
        input->WaitUntilWoken();
    return input;
}

// Hands each key on to the dialog, noting the thread it came on.
class KeysSeen final : public NoteInput {
public:
    explicit KeysSeen(NoteInput& dialog) : m_dialog(dialog) {}
    void KeyDown(std::uint8_t note, std::uint8_t velocity) override
    {
        Note({note, velocity});
        m_dialog.KeyDown(note, velocity);
    }
    void KeyUp(std::uint8_t note) override
    {
        Note({note, 0});
        m_dialog.KeyUp(note);
    }
    Events events;
    std::vector<Qt::HANDLE> threads;

private:
    void Note(MidiKeyEvent event)
    {
        events.push_back(event);
        threads.push_back(QThread::currentThreadId());
    }
    NoteInput& m_dialog;
};

// The stderr of this process, kept in a file while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        QVERIFY(m_file.open());
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    // The lines the game wrote, without Qt's own messages.
    QStringList GameLines()
    {
        std::fflush(stderr);
        QFile file(m_file.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeIf([](const QString& line) { return !line.startsWith(QLatin1String("velmora: ")); });
        return lines;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

int FactoryCalls()
{
    const std::lock_guard lock(g_factory.mutex);
    return g_factory.calls;
}

MidiKeys::FactorySource Engine(std::atomic<int>& asked)
{
    return [&asked] {
        ++asked;
        return &OpenFake;
    };
}

}  // namespace

class MidiKeysTest : public QObject {
    Q_OBJECT

    RecordingSoundOutput m_sound;
    std::unique_ptr<CVelmoraDlg> m_dlg;
    std::optional<KeysSeen> m_seen;
    std::atomic<int> m_asked = 0;

private slots:
    void init()
    {
        {
            const std::lock_guard lock(g_factory.mutex);
            g_factory.gateOpen = true;
            g_factory.closes = true;
            g_factory.calls = 0;
            g_factory.events.clear();
            g_factory.error.clear();
            g_factory.opens = true;
        }
        m_asked = 0;
        FakeMidiInput::destroyed = 0;
        m_sound = RecordingSoundOutput();
        m_dlg = std::make_unique<CVelmoraDlg>(m_sound);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_sound.Clear();
        m_seen.emplace(*m_dlg);
    }
    void cleanup() { m_dlg.reset(); }

    void keysFromTheInputsThreadReachTheDialogInOrder()
    {
        Events played;
        std::vector<std::uint32_t> sounded;
        for (int i = 0; i < 1000; ++i) {
            const auto note = static_cast<std::uint8_t>(40 + i % 50);
            const auto velocity = static_cast<std::uint8_t>(1 + i % 127);
            played.push_back({note, velocity});
            played.push_back({note, 0});
            sounded.insert(sounded.end(), {MidiMessage::ProgramChange(0), MidiMessage::NoteOn(note, velocity),
                                           MidiMessage::NoteOff(note)});
        }
        g_factory.events = played;
        MidiKeys keys(*m_seen, MidiInputConfig{}, Engine(m_asked));
        keys.Open();
        QTRY_COMPARE(m_seen->events.size(), played.size());
        for (std::size_t i = 0; i < played.size(); ++i) {
            QCOMPARE(int(m_seen->events[i].note), int(played[i].note));
            QCOMPARE(int(m_seen->events[i].velocity), int(played[i].velocity));
        }
        const auto ui = QThread::currentThreadId();
        QVERIFY(std::all_of(m_seen->threads.begin(), m_seen->threads.end(), [ui](auto t) { return t == ui; }));
        QVERIFY(g_factory.thread != ui);
        QCOMPARE(m_sound.Values(), sounded);
    }

    void errorLineIsPrintedOnceAndOnlyWhenThereIsOne_data()
    {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("error");
        QTest::newRow("a port that cannot be had")
            << true << false << QStringLiteral("no MIDI port 'Piano' to connect: name one that jack_lsp lists");
        QTest::newRow("opened") << true << true << QString();
        QTest::newRow("no MIDI system, nothing asked for") << true << false << QString();
        QTest::newRow("no engine") << false << false << QString();
    }
    void errorLineIsPrintedOnceAndOnlyWhenThereIsOne()
    {
        QFETCH(bool, engine);
        QFETCH(bool, opens);
        QFETCH(QString, error);
        g_factory.opens = opens;
        g_factory.error = error.toStdString();
        g_factory.events = {{64, 100}};
        StderrCapture capture;
        MidiKeys keys(*m_seen, MidiInputConfig{}, [this, engine]() -> MidiInputFactory {
            ++m_asked;
            return engine ? &OpenFake : nullptr;
        });
        keys.Open();
        keys.Open();
        if (!error.isEmpty())
            QTRY_VERIFY(!capture.GameLines().isEmpty());
        else if (opens)
            QTRY_COMPARE(m_seen->events.size(), 1u);
        else if (engine)
            QTRY_COMPARE(FactoryCalls(), 1);
        else
            QTRY_COMPARE(m_asked.load(), 1);
        QCOMPARE(m_asked.load(), 1);
        QCOMPARE(FactoryCalls(), engine ? 1 : 0);
        const QStringList expected = error.isEmpty() ? QStringList() : QStringList(QStringLiteral("velmora: ") + error);
        QCOMPARE(capture.GameLines(), expected);
    }

    // A second input opened after it serves as a barrier: its thread starts later.
    void noMidiOpensNothing()
    {
        MidiInputConfig none;
        none.route = MidiInputConfig::Route::None;
        MidiKeys nothing(*m_seen, none, Engine(m_asked));
        nothing.Open();
        g_factory.events = {{60, 90}};
        MidiKeys barrier(*m_seen, MidiInputConfig{}, Engine(m_asked));
        barrier.Open();
        QTRY_COMPARE(m_seen->events.size(), 1u);
        QCOMPARE(m_asked.load(), 1);
        QCOMPARE(g_factory.route, MidiInputConfig::Route::Automatic);
    }

    // An input that is still being opened when the game ends holds nothing up, is closed once it
    // is open, and hands nothing on.
    void endingWhileOpeningWaitsForNothing()
    {
        g_factory.events = {{60, 90}, {60, 0}};
        {
            const std::lock_guard lock(g_factory.mutex);
            g_factory.gateOpen = false;
        }
        {
            MidiKeys keys(*m_seen, MidiInputConfig{}, Engine(m_asked));
            keys.Open();
            QTRY_COMPARE(m_asked.load(), 1);
        }
        {
            const std::lock_guard lock(g_factory.mutex);
            g_factory.gateOpen = true;
        }
        g_factory.changed.notify_all();
        QTRY_COMPARE(FakeMidiInput::destroyed.load(), 1);
        QCoreApplication::processEvents();
        QVERIFY(m_seen->events.empty());
        QVERIFY(m_sound.messages.empty());
    }

    // An input that does not close (a stopped JACK server never answers) does not hold up the end.
    void endingWithAnInputThatDoesNotCloseWaitsForIt()
    {
        g_factory.events = {{60, 90}};
        {
            MidiKeys keys(*m_seen, MidiInputConfig{}, Engine(m_asked));
            keys.Open();
            QTRY_COMPARE(m_seen->events.size(), 1u);
            const std::lock_guard lock(g_factory.mutex);
            g_factory.closes = false;
        }
        QCOMPARE(FakeMidiInput::destroyed.load(), 0);
        {
            const std::lock_guard lock(g_factory.mutex);
            g_factory.closes = true;
        }
        g_factory.changed.notify_all();
        QTRY_COMPARE(FakeMidiInput::destroyed.load(), 1);
    }

    void commandLineChoosesTheInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<MidiInputConfig::Route>("route");
        QTest::addColumn<QString>("port");
        using Route = MidiInputConfig::Route;
        QTest::newRow("nothing said") << QStringList{} << true << Route::Automatic << QString();
        QTest::newRow("no MIDI") << QStringList{"--no-midi"} << true << Route::None << QString();
        QTest::newRow("JACK") << QStringList{"--midi-in", "jack"} << true << Route::Jack << QString();
        QTest::newRow("ALSA client:port") << QStringList{"--midi-in=20:0"} << true << Route::Port << "20:0";
        QTest::newRow("port by name") << QStringList{"--midi-in", "Digital Piano:Digital Piano MIDI 1"} << true
                                      << Route::Port << "Digital Piano:Digital Piano MIDI 1";
        QTest::newRow("the last port counts") << QStringList{"--midi-in", "jack", "--midi-in", "a2j:Keystation"} << true
                                              << Route::Port << "a2j:Keystation";
        QTest::newRow("both") << QStringList{"--midi-in", "jack", "--no-midi"} << false << Route::None << QString();
    }
    void commandLineChoosesTheInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(MidiInputConfig::Route, route);
        QFETCH(QString, port);
        QCommandLineParser parser;
        const MidiOptions options(parser);
        QVERIFY(parser.parse(QStringList(QStringLiteral("velmora")) + arguments));
        QString error;
        const auto config = options.Config(parser, error);
        QCOMPARE(config.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
        if (!config)
            return;
        QCOMPARE(config->route, route);
        QCOMPARE(QString::fromStdString(config->port), port);
    }
};

QTEST_MAIN(MidiKeysTest)
#include "MidiKeysTest.moc"
