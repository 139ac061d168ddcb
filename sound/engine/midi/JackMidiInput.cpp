#include "JackMidiInput.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "JackClientOpening.h"
#include "JackLink.h"
#include "MidiKeyQueue.h"
#include "ServerRetry.h"
#include "WakeCall.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* CLIENT_NAME = "Velmora";
// How long opening and closing wait for the server; a frozen server's client is left to a thread.
constexpr auto OPEN_WAIT = 2000ms;
constexpr auto CLOSE_WAIT = 2s;
// Without a server, opening is tried again after the first wait, each wait twice the last, up to
// the longest: a server started later is found within that.
constexpr auto FIRST_RETRY = ServerRetry::FIRST_INTERVAL;
constexpr auto LONGEST_RETRY = ServerRetry::MAX_INTERVAL;
// How long the worker waits at a time for a server that does not answer, between looks at
// whether it is to stop.
constexpr auto ANSWER_TURN = 250ms;

void Quiet(const char*) {}

// libjack writes to stderr by default; the game reports what matters in its own words.
void QuietJack()
{
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
}

}  // namespace

struct JackMidiInput::Session {
    explicit Session(const MidiInputConfig& config) : wake(config.wake), route(config.route), named(config.port) {}

    void Run();
    // Takes the answer of the opening under way, or starts one; false while there is no client.
    bool Reopen(std::chrono::milliseconds& retry);
    std::unique_ptr<JackLink> Link(jack_client_t* client)
    {
        return std::make_unique<JackLink>(client, queue, signal, route, named);
    }
    void Close();

    MidiKeyQueue queue;
    WorkerSignal signal;
    WakeCall wake;
    const MidiInputConfig::Route route;
    const std::string named;

    // The worker's, once it runs: the client while there is one, else the opening under way.
    std::unique_ptr<JackLink> link;
    std::unique_ptr<JackClientOpening> opening;

    std::thread worker;
    std::atomic<bool> stopping{false};
    std::mutex closeMutex;
    std::condition_variable closeDone;
    bool closed = false;
};

bool JackMidiInput::Session::Reopen(std::chrono::milliseconds& retry)
{
    if (!opening)
        opening = std::make_unique<JackClientOpening>(CLIENT_NAME);
    jack_client_t* client = nullptr;
    const JackClientOpening::Result result = opening->Wait(ANSWER_TURN, client);
    if (result == JackClientOpening::Result::NoAnswer)
        return false;
    opening.reset();
    if (client) {
        link = Link(client);
        if (link->Activate() == JackLink::Start::Started) {
            retry = FIRST_RETRY;
            link->ConnectPresent();
            return true;
        }
        link.reset();
    }
    signal.Wait(retry);
    retry = std::min(retry * 2, LONGEST_RETRY);
    return false;
}

void JackMidiInput::Session::Run()
{
    auto retry = FIRST_RETRY;
    if (link)
        link->ConnectPresent();
    while (!stopping.load(std::memory_order_acquire)) {
        if (!link) {
            Reopen(retry);
            continue;
        }
        signal.Wait();
        if (stopping.load(std::memory_order_acquire))
            break;
        bool wakeNow = signal.keysWaiting.exchange(false, std::memory_order_acq_rel);
        if (link->ServerGone()) {
            // The old client's real-time thread ends with it: the queue never has two producers.
            wakeNow = link->ReleaseAll() || wakeNow;
            link.reset();
        } else {
            wakeNow = link->Handle() || wakeNow;
        }
        if (wakeNow)
            wake();
    }
    link.reset();
    // An opening under way gets a moment to end, so that the game seldom ends inside libjack.
    if (opening) {
        jack_client_t* client = nullptr;
        if (opening->Wait(ANSWER_TURN, client) == JackClientOpening::Result::Opened)
            jack_client_close(client);
        opening.reset();
    }
}

void JackMidiInput::Session::Close()
{
    stopping.store(true, std::memory_order_release);
    signal.Post();
    if (worker.joinable())
        worker.join();
    const std::lock_guard lock(closeMutex);
    closed = true;
    closeDone.notify_all();
}

std::unique_ptr<MidiInput> JackMidiInput::Open(const MidiInputConfig& config, std::string& error)
{
    const bool asked = config.route != MidiInputConfig::Route::Automatic;
    const std::string option = "--midi-in " + (config.route == MidiInputConfig::Route::Port ? config.port : "jack");
    QuietJack();
    auto session = std::make_shared<Session>(config);
    auto opening = std::make_unique<JackClientOpening>(CLIENT_NAME);
    jack_client_t* client = nullptr;
    switch (opening->Wait(OPEN_WAIT, client)) {
    case JackClientOpening::Result::NoAnswer:
        if (asked)
            error = option + ": the JACK server does not answer, the game takes MIDI keys once it does: restart the "
                             "server";
        session->opening = std::move(opening);
        break;
    case JackClientOpening::Result::NoServer:
        // Route::Port comes here only where there is no ALSA sequencer either.
        if (config.route == MidiInputConfig::Route::Port)
            error = option + ": there is neither an ALSA sequencer nor a JACK server, the game takes MIDI keys once "
                             "a JACK server starts: start one, or load the sequencer (modprobe snd-seq) and start the "
                             "game again";
        else if (asked)
            error = option + ": no JACK server is running, the game takes MIDI keys once one starts: start one "
                             "(jackd, or PipeWire's JACK service)";
        break;
    case JackClientOpening::Result::Opened: {
        std::unique_ptr<JackLink> link = session->Link(client);
        const JackLink::Start start = link->Activate();
        if (start != JackLink::Start::Started) {
            if (asked)
                error = option +
                        (start == JackLink::Start::Refused ? ": the JACK server refused the game's MIDI port"
                                                           : ": the JACK server did not start the game's client") +
                        ", the game goes on without MIDI: see the server's log";
            return nullptr;
        }
        if (config.route == MidiInputConfig::Route::Port && !link->HasNamedSource())
            error = option + ": JACK has no MIDI source of that name, the game connects it once it appears: name a "
                             "MIDI output port that jack_lsp -t lists";
        session->link = std::move(link);
        break;
    }
    }
    session->worker = std::thread(&Session::Run, session.get());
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
