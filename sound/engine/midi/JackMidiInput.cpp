#include "JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "KeySource.h"
#include "MidiKeyQueue.h"
#include "WakeCall.h"

namespace {

constexpr const char* CLIENT_NAME = "Velmora";
constexpr const char* PORT_NAME = "Velmora";
// How long closing waits for the server; a frozen server's client is left to a closing thread.
constexpr auto CLOSE_WAIT = std::chrono::seconds(2);

void Quiet(const char*) {}

// libjack writes to stderr by default; the game reports what matters in its own words.
void QuietJack()
{
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
}

bool IsMidiSource(jack_client_t* client, jack_port_t* port)
{
    return port && !jack_port_is_mine(client, port) && (jack_port_flags(port) & JackPortIsOutput) &&
           std::strcmp(jack_port_type(port), JACK_DEFAULT_MIDI_TYPE) == 0;
}

}  // namespace

struct JackMidiInput::Session {
    explicit Session(const MidiInputConfig& config) : wake(config.wake), route(config.route), named(config.port)
    {
        ::sem_init(&semaphore, 0, 0);
    }
    ~Session() { ::sem_destroy(&semaphore); }

    void Post() { ::sem_post(&semaphore); }
    void Run();
    void ConnectNewPorts();
    bool Connect(jack_port_t* source);
    void Close();

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    MidiKeyQueue queue;
    KeySource source{queue};
    WakeCall wake;
    const MidiInputConfig::Route route;
    const std::string named;

    sem_t semaphore{};
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<bool> wakeDue{false};
    std::atomic<bool> releaseDue{false};
    std::atomic<bool> serverGone{false};
    // Ports registered since the worker last looked, for it to connect.
    std::mutex registeredMutex;
    std::vector<jack_port_id_t> registered;

    std::mutex closeMutex;
    std::condition_variable closeDone;
    bool closed = false;
};

namespace {

// The real-time thread: no lock, no allocation; the worker does everything else.
int Process(jack_nframes_t frames, void* arg)
{
    auto* s = static_cast<JackMidiInput::Session*>(arg);
    void* buffer = jack_port_get_buffer(s->port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    bool wake = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) == 0)
            wake = s->source.Receive({event.buffer, event.size}) || wake;
    }
    if (wake) {
        s->wakeDue.store(true, std::memory_order_release);
        s->Post();
    }
    return 0;
}

void PortRegistered(jack_port_id_t id, int registered, void* arg)
{
    auto* s = static_cast<JackMidiInput::Session*>(arg);
    if (!registered)
        return;
    {
        const std::lock_guard lock(s->registeredMutex);
        s->registered.push_back(id);
    }
    s->Post();
}

void PortConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* arg)
{
    auto* s = static_cast<JackMidiInput::Session*>(arg);
    if (connected)
        return;
    jack_port_t* ends[] = {jack_port_by_id(s->client, a), jack_port_by_id(s->client, b)};
    if (!(ends[0] && jack_port_is_mine(s->client, ends[0])) && !(ends[1] && jack_port_is_mine(s->client, ends[1])))
        return;
    s->releaseDue.store(true, std::memory_order_release);
    s->Post();
}

void ServerShutDown(jack_status_t, const char*, void* arg)
{
    auto* s = static_cast<JackMidiInput::Session*>(arg);
    s->serverGone.store(true, std::memory_order_release);
    s->Post();
}

}  // namespace

void JackMidiInput::Session::Run()
{
    bool serverThere = true;
    while (true) {
        while (::sem_wait(&semaphore) != 0 && errno == EINTR) {
        }
        if (stopping.load(std::memory_order_acquire))
            return;
        bool wakeNow = wakeDue.exchange(false, std::memory_order_acq_rel);
        if (serverGone.load(std::memory_order_acquire))
            serverThere = false;
        if (releaseDue.exchange(false, std::memory_order_acq_rel) || !serverThere)
            wakeNow = source.ReleaseHeld() || wakeNow;
        if (serverThere)
            ConnectNewPorts();
        if (wakeNow)
            wake();
    }
}

void JackMidiInput::Session::ConnectNewPorts()
{
    std::vector<jack_port_id_t> ids;
    {
        const std::lock_guard lock(registeredMutex);
        ids.swap(registered);
    }
    for (const jack_port_id_t id : ids) {
        jack_port_t* candidate = jack_port_by_id(client, id);
        if (!IsMidiSource(client, candidate))
            continue;
        if (route == MidiInputConfig::Route::Port && named != jack_port_name(candidate))
            continue;
        Connect(candidate);
    }
}

bool JackMidiInput::Session::Connect(jack_port_t* source)
{
    const int result = jack_connect(client, jack_port_name(source), jack_port_name(port));
    return result == 0 || result == EEXIST;
}

void JackMidiInput::Session::Close()
{
    stopping.store(true, std::memory_order_release);
    Post();
    if (worker.joinable())
        worker.join();
    if (client)
        jack_client_close(client);
    const std::lock_guard lock(closeMutex);
    closed = true;
    closeDone.notify_all();
}

std::unique_ptr<MidiInput> JackMidiInput::Open(const MidiInputConfig& config, std::string& error)
{
    const bool asked = config.route != MidiInputConfig::Route::Automatic;
    const std::string option = config.route == MidiInputConfig::Route::Port ? config.port : "jack";
    QuietJack();
    auto session = std::make_shared<Session>(config);
    jack_status_t status{};
    session->client = jack_client_open(CLIENT_NAME, JackNoStartServer, &status);
    if (!session->client) {
        // Route::Port comes here only where there is no ALSA sequencer either.
        if (config.route == MidiInputConfig::Route::Port)
            error = "--midi-in " + option +
                    ": there is neither an ALSA sequencer nor a JACK server, the game goes on without MIDI: load "
                    "the sequencer (modprobe snd-seq) or start a JACK server";
        else if (asked)
            error = "--midi-in " + option +
                    ": no JACK server is running, the game goes on without MIDI: start one (jackd, or "
                    "PipeWire's JACK service)";
        return nullptr;
    }
    Session* s = session.get();
    s->port = jack_port_register(s->client, PORT_NAME, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!s->port || jack_set_process_callback(s->client, Process, s) != 0 ||
        jack_set_port_registration_callback(s->client, PortRegistered, s) != 0 ||
        jack_set_port_connect_callback(s->client, PortConnected, s) != 0) {
        if (asked)
            error = "--midi-in " + option +
                    ": the JACK server refused the game's MIDI port, the game goes on without MIDI: see the "
                    "server's log";
        jack_client_close(s->client);
        return nullptr;
    }
    jack_on_info_shutdown(s->client, ServerShutDown, s);

    jack_port_t* named = nullptr;
    if (config.route == MidiInputConfig::Route::Port) {
        named = jack_port_by_name(s->client, config.port.c_str());
        if (!IsMidiSource(s->client, named)) {
            error = "--midi-in " + config.port +
                    ": JACK has no MIDI source of that name, the game goes on "
                    "without MIDI: name a MIDI output port that jack_lsp -t lists";
            jack_client_close(s->client);
            return nullptr;
        }
    }
    if (jack_activate(s->client) != 0) {
        if (asked)
            error = "--midi-in " + option +
                    ": the JACK server did not start the game's client, the game goes on without MIDI: see the "
                    "server's log";
        jack_client_close(s->client);
        return nullptr;
    }
    s->worker = std::thread(&Session::Run, s);
    if (named) {
        s->Connect(named);
    } else if (config.route != MidiInputConfig::Route::Port) {
        if (const char** names = jack_get_ports(s->client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
            for (const char** name = names; *name; ++name) {
                jack_port_t* candidate = jack_port_by_name(s->client, *name);
                if (IsMidiSource(s->client, candidate))
                    s->Connect(candidate);
            }
            jack_free(names);
        }
    }
    return std::unique_ptr<MidiInput>(new JackMidiInput(std::move(session)));
}

JackMidiInput::~JackMidiInput()
{
    m_session->wake.Close();
    // The server may be frozen: the closing thread owns the session, so one left behind
    // still finds everything JACK's threads use.
    std::thread closer([session = m_session] { session->Close(); });
    std::unique_lock lock(m_session->closeMutex);
    if (m_session->closeDone.wait_for(lock, CLOSE_WAIT, [this] { return m_session->closed; })) {
        lock.unlock();
        closer.join();
    } else {
        lock.unlock();
        closer.detach();
    }
}

void JackMidiInput::Take(const std::function<void(const MidiKeyEvent&)>& handle)
{
    m_session->queue.Take(handle);
}
