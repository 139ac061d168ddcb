#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <signal.h>

#include "AlsaSeqMidiInput.h"
#include "OpenMidiInput.h"
#include "PrivateJackServer.h"
#include "SoundEngineLoader.h"

static bool operator==(const MidiKeyEvent& a, const MidiKeyEvent& b)
{
    return a.note == b.note && a.velocity == b.velocity;
}

static void PrintTo(const MidiKeyEvent& e, std::ostream* out)
{
    *out << int(e.note) << '/' << int(e.velocity);
}

namespace {

using namespace std::chrono_literals;
using Message = std::vector<std::uint8_t>;

// The port for connections made by hand; the game connects each source to a port of its own.
constexpr const char* HAND_PORT = "Velmora:Velmora";
// JACK names a second client "Velmora" (of a second input) "Velmora-01".
constexpr const char* GAME_CLIENT = "Velmora";

// Waits for a condition that is polled, not signalled (the server's connections).
template <typename Condition>
bool Eventually(Condition condition, std::chrono::seconds limit = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A JACK client with a MIDI output port "out", as a keyboard's bridge would have: what Send is
// given goes out in the next cycles, as much as fits in each.
class Sender {
public:
    explicit Sender(const std::string& name)
    {
        m_client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        if (!m_client)
            return;
        jack_set_process_callback(m_client, &Sender::Process, this);
        if (jack_activate(m_client) != 0) {
            jack_client_close(m_client);
            m_client = nullptr;
        }
    }
    ~Sender() { Close(); }

    bool Open() const { return m_client != nullptr; }
    bool RegisterPort()
    {
        m_port.store(jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0));
        return m_port.load() != nullptr;
    }
    void UnregisterPort() { jack_port_unregister(m_client, m_port.exchange(nullptr)); }
    std::string PortName() const { return jack_port_name(m_port.load()); }
    // The game's ports the port is connected to.
    std::vector<std::string> Inputs() const
    {
        std::vector<std::string> inputs;
        if (const char** names = jack_port_get_connections(m_port.load())) {
            for (const char** name = names; *name; ++name) {
                const std::string input = *name;
                const std::string client = input.substr(0, input.find_first_of(":-"));
                if (client == GAME_CLIENT)
                    inputs.push_back(*name);
            }
            jack_free(names);
        }
        return inputs;
    }
    bool ConnectedToInput() const { return !Inputs().empty(); }
    bool DisconnectFromInput()
    {
        bool done = ConnectedToInput();
        for (const std::string& input : Inputs())
            done = jack_disconnect(m_client, PortName().c_str(), input.c_str()) == 0 && done;
        return done;
    }
    bool ConnectByHand() { return jack_connect(m_client, PortName().c_str(), HAND_PORT) == 0; }
    // Its client was closed by libjack (see the server's departure).
    void Forget() { m_client = nullptr; }
    void Close()
    {
        if (m_client)
            jack_client_close(m_client);
        m_client = nullptr;
    }

    void Send(const std::vector<Message>& messages)
    {
        const std::lock_guard lock(m_mutex);
        m_pending.insert(m_pending.end(), messages.begin(), messages.end());
        m_sent = false;
        m_cleared = false;
    }
    bool AllSent() const { return m_sent.load(); }
    // Everything sent, and a cycle since has emptied the port's buffer: the port stays readable
    // for a moment while it goes (unregistered, client closed), and what was written in its last
    // cycle would be read again.
    bool Cleared() const { return m_cleared.load(); }

private:
    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<Sender*>(arg);
        jack_port_t* port = self->m_port.load();
        if (!port)
            return 0;
        void* buffer = jack_port_get_buffer(port, frames);
        jack_midi_clear_buffer(buffer);
        std::unique_lock lock(self->m_mutex, std::try_to_lock);
        if (!lock)
            return 0;
        if (self->m_pending.empty() && self->m_sent)
            self->m_cleared = true;
        while (!self->m_pending.empty()) {
            const Message& m = self->m_pending.front();
            if (jack_midi_event_write(buffer, 0, m.data(), m.size()) != 0)
                break;
            self->m_pending.pop_front();
        }
        if (self->m_pending.empty())
            self->m_sent = true;
        return 0;
    }

    jack_client_t* m_client = nullptr;
    std::atomic<jack_port_t*> m_port{nullptr};
    std::mutex m_mutex;
    std::deque<Message> m_pending;
    std::atomic<bool> m_sent{true};
    std::atomic<bool> m_cleared{true};
};

// What the UI thread does: takes the events when woken.
class Receiver {
public:
    MidiInputConfig Config(MidiInputConfig::Route route, const std::string& port = {})
    {
        MidiInputConfig config;
        config.route = route;
        config.port = port;
        config.wake = [this] {
            const std::lock_guard lock(m_mutex);
            m_woken = true;
            m_wake.notify_all();
        };
        return config;
    }

    // Takes events as woken until `done` holds for all taken so far.
    template <typename Done>
    bool TakeUntil(MidiInput& input, Done done, std::chrono::seconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done(events)) {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_until(lock, deadline, [this] { return m_woken; }))
                return false;
            m_woken = false;
            lock.unlock();
            input.Take([this](const MidiKeyEvent& e) { events.push_back(e); });
        }
        return true;
    }
    bool TakeUntilLast(MidiInput& input, MidiKeyEvent last)
    {
        return TakeUntil(input, [&](const std::vector<MidiKeyEvent>& e) { return !e.empty() && e.back() == last; });
    }

    std::vector<MidiKeyEvent> events;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

class JackMidiInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateJackServer::Installed())
            GTEST_SKIP() << "jackd is not installed (package jackd2)";
        server = std::make_unique<PrivateJackServer>();
        ASSERT_TRUE(server->Running()) << server->Why();
    }

    std::unique_ptr<MidiInput> Open(MidiInputConfig config)
    {
        std::string error;
        std::unique_ptr<MidiInput> input = OpenMidiInput(config, error);
        EXPECT_EQ(error, "");
        return input;
    }

    std::unique_ptr<PrivateJackServer> server;
    Receiver receiver;
};

TEST_F(JackMidiInputTest, NotesFromSourcesPresentAndLaterArriveAndNothingElse)
{
    Sender early("early");
    ASSERT_TRUE(early.Open() && early.RegisterPort());
    const std::unique_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Automatic));
    ASSERT_TRUE(input);
    ASSERT_TRUE(Eventually([&] { return early.ConnectedToInput(); }));
    Sender later("later");
    ASSERT_TRUE(later.Open() && later.RegisterPort());
    ASSERT_TRUE(Eventually([&] { return later.ConnectedToInput(); })) << "a source registered later";
    EXPECT_EQ(early.Inputs(), std::vector<std::string>{"Velmora:in 1"});
    EXPECT_EQ(later.Inputs(), std::vector<std::string>{"Velmora:in 2"});

    early.Send({{0xB0, 64, 127}, {0x90, 60, 100}, {0xE0, 0, 0x60}, {0xC0, 5}, {0xD0, 40}, {0xF8}});
    ASSERT_TRUE(Eventually([&] { return early.AllSent(); }));
    later.Send({{0x9F, 72, 1}, {0x80, 60, 64}, {0xB0, 64, 0}, {0x9F, 72, 0}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {72, 0}));
    EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{60, 100}, {72, 1}, {60, 0}, {72, 0}}));
}

TEST_F(JackMidiInputTest, NamedPortIsTheOnlySourceConnected)
{
    Sender chosen("chosen");
    Sender other("other");
    ASSERT_TRUE(chosen.Open() && chosen.RegisterPort() && other.Open() && other.RegisterPort());
    const std::unique_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Port, chosen.PortName()));
    ASSERT_TRUE(input);
    ASSERT_TRUE(Eventually([&] { return chosen.ConnectedToInput(); }));
    Sender later("later");
    ASSERT_TRUE(later.Open() && later.RegisterPort());

    other.Send({{0x90, 50, 90}});
    later.Send({{0x90, 51, 90}});
    ASSERT_TRUE(Eventually([&] { return other.AllSent() && later.AllSent(); }));
    chosen.Send({{0x90, 62, 80}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {62, 80}));
    EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{62, 80}}));
    EXPECT_FALSE(other.ConnectedToInput());
    EXPECT_FALSE(later.ConnectedToInput());

    // The port named comes back (a bridge restarted): it is connected again.
    chosen.UnregisterPort();
    ASSERT_TRUE(chosen.RegisterPort());
    ASSERT_TRUE(Eventually([&] { return chosen.ConnectedToInput(); }));
}

enum class Departure { Disconnected, PortUnregistered, ClientClosed, ServerStopped };

struct DepartureCase {
    const char* name;
    Departure departure;
};

void PrintTo(const DepartureCase& c, std::ostream* out)
{
    *out << c.name;
}

class JackSourceGoneTest : public JackMidiInputTest, public testing::WithParamInterface<DepartureCase> {};

// A second keyboard holds a key of its own (62) and one the first also holds (67): only a
// server going away ends those.
TEST_P(JackSourceGoneTest, KeysHeldThroughItAreReleased)
{
    Sender keyboard("keyboard");
    Sender bystander("bystander");
    ASSERT_TRUE(keyboard.Open() && keyboard.RegisterPort() && bystander.Open() && bystander.RegisterPort());
    const std::unique_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Jack));
    ASSERT_TRUE(input);
    ASSERT_TRUE(Eventually([&] { return keyboard.ConnectedToInput() && bystander.ConnectedToInput(); }));
    bystander.Send({{0x90, 62, 50}, {0x90, 67, 50}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {67, 50}));
    keyboard.Send({{0x90, 60, 100}, {0x91, 64, 90}, {0x81, 64, 0}, {0x92, 67, 70}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {67, 70}));
    ASSERT_TRUE(Eventually([&] { return keyboard.Cleared() && bystander.Cleared(); }));
    receiver.events.clear();

    switch (GetParam().departure) {
    case Departure::Disconnected:
        ASSERT_TRUE(keyboard.DisconnectFromInput());
        break;
    case Departure::PortUnregistered:
        keyboard.UnregisterPort();
        break;
    case Departure::ClientClosed:
        keyboard.Close();
        break;
    case Departure::ServerStopped:
        server->Stop();
        ASSERT_TRUE(receiver.TakeUntil(*input, [](const std::vector<MidiKeyEvent>& e) { return e.size() >= 3; }));
        EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{60, 0}, {62, 0}, {67, 0}}));
        // The input tries to open a client again, and libjack closes the clients a server that went
        // away left in the process when one is opened: the test's own are closed that way at a
        // known time (the probe finds no server), never again.
        EXPECT_EQ(jack_client_open("velmora-probe", JackNoStartServer, nullptr), nullptr);
        keyboard.Forget();
        bystander.Forget();
        return;
    }
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {60, 0}));
    // The bystander's keys sound on until it ends them.
    bystander.Send({{0x80, 67, 0}, {0x80, 62, 0}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {62, 0}));
    EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{60, 0}, {67, 0}, {62, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Ways, JackSourceGoneTest,
                         testing::Values(DepartureCase{"Disconnected", Departure::Disconnected},
                                         DepartureCase{"PortUnregistered", Departure::PortUnregistered},
                                         DepartureCase{"ClientClosed", Departure::ClientClosed},
                                         DepartureCase{"ServerStopped", Departure::ServerStopped}),
                         [](const testing::TestParamInfo<DepartureCase>& info) { return info.param.name; });

// The game's way in: the engine module's second symbol, found by the loader, opens the same input.
TEST_F(JackMidiInputTest, EngineModuleOpensTheInput)
{
    const SoundEngineLoad load = LoadSoundEngine({VELMORA_ENGINE_MODULE_DIR});
    ASSERT_NE(load.midiFactory, nullptr) << load.error;
    Sender keyboard("keyboard");
    ASSERT_TRUE(keyboard.Open() && keyboard.RegisterPort());
    std::string error;
    const std::unique_ptr<MidiInput> input(load.midiFactory(receiver.Config(MidiInputConfig::Route::Jack), error));
    ASSERT_TRUE(input) << error;
    ASSERT_TRUE(Eventually([&] { return keyboard.ConnectedToInput(); }));
    keyboard.Send({{0x90, 69, 55}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {69, 55}));
    EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{69, 55}}));
}

// 1000 notes in one go, taken only once all are sent: no key is left held.
TEST_F(JackMidiInputTest, FloodLeavesNoKeyHeld)
{
    Sender keyboard("keyboard");
    ASSERT_TRUE(keyboard.Open() && keyboard.RegisterPort());
    const std::unique_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Automatic));
    ASSERT_TRUE(input);
    ASSERT_TRUE(Eventually([&] { return keyboard.ConnectedToInput(); }));
    std::vector<Message> flood;
    for (int i = 0; i < 1000; ++i)
        flood.push_back({static_cast<std::uint8_t>(0x90 | i % 16), static_cast<std::uint8_t>(21 + i % 88), 100});
    for (int i = 0; i < 1000; ++i)
        flood.push_back({static_cast<std::uint8_t>(0x80 | i % 16), static_cast<std::uint8_t>(21 + (i * 7) % 88), 0});
    keyboard.Send(flood);
    ASSERT_TRUE(Eventually([&] { return keyboard.AllSent(); }));
    // The last event marks the end: everything before it has been taken when it is.
    keyboard.Send({{0x90, 127, 1}, {0x80, 127, 0}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {127, 0}));
    std::array<bool, 128> held{};
    for (const MidiKeyEvent& e : receiver.events)
        held[e.note] = e.velocity > 0;
    EXPECT_EQ(held, (std::array<bool, 128>{}));
    EXPECT_LE(receiver.events.size(), 2002u);
}

// Runs `job` on a thread of its own; whether it returned within a bound far above a normal run, so
// that one that hangs fails the test instead of stopping it.
template <typename Job>
bool ReturnsInTime(Job job)
{
    auto returning = std::make_shared<std::promise<void>>();
    std::future<void> returned = returning->get_future();
    std::thread([returning, job = std::move(job)]() mutable {
        job();
        returning->set_value();
    }).detach();
    return returned.wait_for(30s) == std::future_status::ready;
}

// Sixteen sources get a port each, more share "Velmora"; a port freed goes to the next source.
TEST_F(JackMidiInputTest, SourcesBeyondTheirPortsShareVelmora)
{
    const std::unique_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Automatic));
    ASSERT_TRUE(input);
    std::vector<std::unique_ptr<Sender>> senders;
    for (int i = 1; i <= 17; ++i) {
        senders.push_back(std::make_unique<Sender>("keys" + std::to_string(i)));
        Sender& sender = *senders.back();
        ASSERT_TRUE(sender.Open() && sender.RegisterPort());
        ASSERT_TRUE(Eventually([&] { return sender.ConnectedToInput(); }));
        EXPECT_EQ(sender.Inputs(), std::vector<std::string>{i <= 16 ? "Velmora:in " + std::to_string(i) : HAND_PORT});
    }
    senders.back()->Send({{0x90, 70, 60}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {70, 60}));
    senders[3]->Close();
    Sender next("next");
    ASSERT_TRUE(next.Open() && next.RegisterPort());
    ASSERT_TRUE(Eventually([&] { return next.ConnectedToInput(); }));
    EXPECT_EQ(next.Inputs(), std::vector<std::string>{"Velmora:in 4"});
}

// A frozen server answers nothing: opening gives up waiting with one line, and closing returns all
// the same; once thawed, the server's keyboards play.
TEST_F(JackMidiInputTest, FrozenServerHangsNeitherOpeningNorClosing)
{
    std::shared_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Jack));
    ASSERT_TRUE(input);
    ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
    auto error = std::make_shared<std::string>();
    auto second = std::make_shared<std::unique_ptr<MidiInput>>();
    const bool opened = ReturnsInTime([error, second, config = receiver.Config(MidiInputConfig::Route::Jack)] {
        *second = OpenMidiInput(config, *error);
    });
    const bool closed = ReturnsInTime([owned = std::move(input)]() mutable { owned.reset(); });
    kill(server->Pid(), SIGCONT);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*error, "--midi-in jack: the JACK server does not answer, the game takes MIDI keys once it does: "
                      "restart the server");
    ASSERT_TRUE(*second);
    Sender keyboard("keyboard");
    ASSERT_TRUE(keyboard.Open() && keyboard.RegisterPort());
    ASSERT_TRUE(Eventually([&] { return keyboard.ConnectedToInput(); }));
    keyboard.Send({{0x90, 65, 45}});
    ASSERT_TRUE(receiver.TakeUntilLast(**second, {65, 45}));
}

// A port named that is not there yet: one line says it is waited for, and it is connected, alone,
// once it appears.
TEST_F(JackMidiInputTest, NamedPortThatAppearsLaterIsConnected)
{
    std::string error;
    const std::unique_ptr<MidiInput> input =
        OpenMidiInput(receiver.Config(MidiInputConfig::Route::Port, "late:out"), error);
    ASSERT_TRUE(input);
    EXPECT_EQ(error, "--midi-in late:out: JACK has no MIDI source of that name, the game connects it once it "
                     "appears: name a MIDI output port that jack_lsp -t lists");
    Sender other("other");
    Sender late("late");
    ASSERT_TRUE(other.Open() && other.RegisterPort() && late.Open() && late.RegisterPort());
    ASSERT_TRUE(Eventually([&] { return late.ConnectedToInput(); }));
    other.Send({{0x90, 50, 90}});
    ASSERT_TRUE(Eventually([&] { return other.AllSent(); }));
    late.Send({{0x90, 63, 80}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {63, 80}));
    EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{63, 80}}));
    EXPECT_FALSE(other.ConnectedToInput());
}

// No server when the input opens: one line says it is waited for; the input takes the keys of the
// server that starts, and again of the one that starts after that one stopped.
TEST_F(JackMidiInputTest, ServerThatStartsLaterIsTakenAndAgainAfterARestart)
{
    server->Stop();
    std::string error;
    const std::unique_ptr<MidiInput> input = OpenMidiInput(receiver.Config(MidiInputConfig::Route::Jack), error);
    ASSERT_TRUE(input);
    EXPECT_EQ(error, "--midi-in jack: no JACK server is running, the game takes MIDI keys once one starts: start one "
                     "(jackd, or PipeWire's JACK service)");
    for (const std::uint8_t note : {61, 66}) {
        SCOPED_TRACE(note == 61 ? "started later" : "started again");
        server->Start();
        ASSERT_TRUE(server->Running()) << server->Why();
        Sender keyboard("keyboard");
        ASSERT_TRUE(keyboard.Open() && keyboard.RegisterPort());
        ASSERT_TRUE(Eventually([&] { return keyboard.ConnectedToInput(); }));
        keyboard.Send({{0x90, note, 70}});
        ASSERT_TRUE(receiver.TakeUntilLast(*input, {note, 70}));
        keyboard.Close();
        server->Stop();
    }
}

// Connections made by hand go to "Velmora:Velmora": a source the game connected itself keeps its
// own port (its keys end only with it), and one the user connects there as well is no longer
// connected twice.
TEST_F(JackMidiInputTest, ConnectionsMadeByHandShareThePortVelmora)
{
    Sender chosen("chosen");
    Sender other("other");
    ASSERT_TRUE(chosen.Open() && chosen.RegisterPort() && other.Open() && other.RegisterPort());
    const std::unique_ptr<MidiInput> input = Open(receiver.Config(MidiInputConfig::Route::Port, chosen.PortName()));
    ASSERT_TRUE(input);
    ASSERT_TRUE(Eventually([&] { return chosen.ConnectedToInput(); }));
    EXPECT_NE(chosen.Inputs(), std::vector<std::string>{HAND_PORT});
    ASSERT_TRUE(other.ConnectByHand());
    chosen.Send({{0x90, 60, 100}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {60, 100}));
    other.Send({{0x90, 64, 90}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {64, 90}));
    ASSERT_TRUE(Eventually([&] { return other.Cleared(); }));
    ASSERT_TRUE(other.DisconnectFromInput());
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {64, 0}));
    chosen.Send({{0x80, 60, 0}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {60, 0}));

    ASSERT_TRUE(chosen.ConnectByHand());
    ASSERT_TRUE(Eventually([&] { return chosen.Inputs() == std::vector<std::string>{HAND_PORT}; }));
    chosen.Send({{0x90, 62, 80}, {0x80, 62, 0}});
    ASSERT_TRUE(receiver.TakeUntilLast(*input, {62, 0}));
    EXPECT_EQ(receiver.events, (std::vector<MidiKeyEvent>{{60, 100}, {64, 90}, {64, 0}, {60, 0}, {62, 80}, {62, 0}}));
}

// Without any server: an input that waits for one, one line only when the command line asked for
// MIDI, and nothing on stderr.
struct NoServerCase {
    const char* name;
    MidiInputConfig::Route route;
    bool waits;
    const char* error;
};

void PrintTo(const NoServerCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoJackServerTest : public testing::TestWithParam<NoServerCase> {};

TEST_P(NoJackServerTest, SaysSoOnlyWhenAsked)
{
    if (AlsaSeqMidiInput::Present())
        GTEST_SKIP() << "this machine has an ALSA sequencer, which these routes take";
    setenv("JACK_DEFAULT_SERVER", "velmora-test-no-such-server", 1);
    const NoServerCase& c = GetParam();
    MidiInputConfig config;
    config.route = c.route;
    config.port = "20:0";
    std::string error;
    testing::internal::CaptureStderr();
    const std::unique_ptr<MidiInput> input = OpenMidiInput(config, error);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(input != nullptr, c.waits);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(stderrText, "");
}

INSTANTIATE_TEST_SUITE_P(
    Routes, NoJackServerTest,
    testing::Values(NoServerCase{"Automatic", MidiInputConfig::Route::Automatic, true, ""},
                    NoServerCase{"None", MidiInputConfig::Route::None, false, ""},
                    NoServerCase{"Jack", MidiInputConfig::Route::Jack, true,
                                 "--midi-in jack: no JACK server is running, the game takes MIDI keys once one starts: "
                                 "start one (jackd, or PipeWire's JACK service)"},
                    NoServerCase{"Port", MidiInputConfig::Route::Port, true,
                                 "--midi-in 20:0: there is neither an ALSA sequencer nor a JACK server, the game takes "
                                 "MIDI keys once a JACK server starts: start one, or load the sequencer (modprobe "
                                 "snd-seq) and start the game again"}),
    [](const testing::TestParamInfo<NoServerCase>& info) { return info.param.name; });

}  // namespace
