// midi_sender: a MIDI keyboard for the end-to-end tests and the benchmark. A JACK client with one
// MIDI output port, driven by commands on stdin, one a line:
//   on NOTE VELOCITY       note-on on channel 1 (velocity 0 is a note-off, as keyboards send it)
//   off NOTE               note-off
//   cc NUMBER VALUE        control change (64: the sustain pedal)
//   bend VALUE             pitch bend, -8192 to 8191
//   program NUMBER         program change
//   flood COUNT SECONDS    COUNT overlapping notes evenly over SECONDS, each ended after the next began
//   sync                   waits until everything before it was handed to JACK; prints "synced"
//   wait-connected         waits until the port is connected to something; prints "connected"
//   close                  closes the client at once, keys held or not (a keyboard unplugged)
// Each message goes out at the start of the next process cycle; for each one a line
// "sent TIME BYTES..." tells when it was handed to JACK (nanoseconds of CLOCK_MONOTONIC, the clock
// the game's latency log uses) and its bytes in hex. The first line is "ready CLIENT:PORT".
//   midi_sender [--name CLIENT] [--connect PORT]
// The server is the one JACK_DEFAULT_SERVER names; none is ever started.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <semaphore.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Message {
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0;
};

struct Sent {
    Message message;
    std::int64_t time = 0;
};

// Messages in flight between the threads; a flood of thousands fits.
constexpr std::size_t QUEUE_MESSAGES = 8192;

std::int64_t Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

class Sender {
public:
    Sender(const std::string& name, std::string& error)
    {
        jack_status_t status{};
        m_client = jack_client_open(name.c_str(), JackNoStartServer, &status);
        if (!m_client) {
            error =
                "no JACK server answers (status 0x" + Hex(status) + "); start one, named as JACK_DEFAULT_SERVER says";
            return;
        }
        m_port = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_toJack = jack_ringbuffer_create(QUEUE_MESSAGES * sizeof(Message));
        m_fromJack = jack_ringbuffer_create(QUEUE_MESSAGES * sizeof(Sent));
        sem_init(&m_sentSignal, 0, 0);
        if (!m_port || !m_toJack || !m_fromJack) {
            error = "could not register the MIDI output port";
            return;
        }
        jack_ringbuffer_mlock(m_toJack);
        jack_ringbuffer_mlock(m_fromJack);
        jack_set_process_callback(m_client, &Sender::Process, this);
        jack_set_port_connect_callback(m_client, &Sender::GraphChanged, this);
        jack_set_port_registration_callback(m_client, &Sender::PortRegistered, this);
        jack_on_shutdown(m_client, &Sender::ServerGone, this);
        m_printer = std::thread(&Sender::PrintSent, this);
        if (jack_activate(m_client) != 0) {
            error = "could not activate the JACK client";
            return;
        }
        m_active = true;
    }

    ~Sender()
    {
        Close();
        m_stopPrinter = true;
        sem_post(&m_sentSignal);
        if (m_printer.joinable())
            m_printer.join();
        if (m_toJack)
            jack_ringbuffer_free(m_toJack);
        if (m_fromJack)
            jack_ringbuffer_free(m_fromJack);
        sem_destroy(&m_sentSignal);
    }

    std::string PortName() const { return jack_port_name(m_port); }

    bool Queue(const Message& message)
    {
        if (!m_active || jack_ringbuffer_write_space(m_toJack) < sizeof(Message))
            return false;
        {
            std::lock_guard lock(m_mutex);
            ++m_queued;
        }
        jack_ringbuffer_write(m_toJack, reinterpret_cast<const char*>(&message), sizeof(Message));
        return true;
    }

    // Waits until every message queued so far was handed to JACK and its line printed.
    bool Sync()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_printed == m_queued || m_gone; }) &&
               !m_gone;
    }

    // Connects the port to `target` whenever that port exists, until the port has a connection.
    bool WaitConnected(const std::string& target)
    {
        std::unique_lock lock(m_mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_gone && jack_port_connected(m_port) == 0) {
            if (!target.empty()) {
                lock.unlock();
                jack_connect(m_client, jack_port_name(m_port), target.c_str());
                lock.lock();
            }
            if (m_changed.wait_until(lock, deadline, [this] { return m_graphChanged || m_gone; }) == false)
                return false;
            m_graphChanged = false;
        }
        return !m_gone;
    }

    void Close()
    {
        if (!m_client)
            return;
        if (m_active)
            jack_deactivate(m_client);
        jack_client_close(m_client);
        m_client = nullptr;
        m_active = false;
    }

    bool Gone() const
    {
        std::lock_guard lock(m_mutex);
        return m_gone;
    }

private:
    static std::string Hex(unsigned value)
    {
        std::ostringstream out;
        out << std::hex << value;
        return out.str();
    }

    // Real-time: hands every queued message to JACK at the start of this cycle.
    static int Process(jack_nframes_t frames, void* data)
    {
        auto* self = static_cast<Sender*>(data);
        void* buffer = jack_port_get_buffer(self->m_port, frames);
        jack_midi_clear_buffer(buffer);
        Message message;
        while (jack_ringbuffer_read_space(self->m_toJack) >= sizeof(Message) &&
               jack_ringbuffer_write_space(self->m_fromJack) >= sizeof(Sent)) {
            jack_ringbuffer_peek(self->m_toJack, reinterpret_cast<char*>(&message), sizeof(Message));
            if (jack_midi_event_write(buffer, 0, message.bytes.data(), message.size) != 0)
                break;  // the port's buffer is full: the rest go out next cycle
            const Sent sent{message, Now()};
            jack_ringbuffer_read_advance(self->m_toJack, sizeof(Message));
            jack_ringbuffer_write(self->m_fromJack, reinterpret_cast<const char*>(&sent), sizeof(Sent));
            sem_post(&self->m_sentSignal);
        }
        return 0;
    }

    static void GraphChanged(jack_port_id_t, jack_port_id_t, int, void* data) { static_cast<Sender*>(data)->Notify(); }
    static void PortRegistered(jack_port_id_t, int, void* data) { static_cast<Sender*>(data)->Notify(); }

    static void ServerGone(void* data)
    {
        auto* self = static_cast<Sender*>(data);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_gone = true;
        }
        self->m_changed.notify_all();
    }

    void Notify()
    {
        {
            std::lock_guard lock(m_mutex);
            m_graphChanged = true;
        }
        m_changed.notify_all();
    }

    void PrintSent()
    {
        while (true) {
            sem_wait(&m_sentSignal);
            Sent sent;
            while (jack_ringbuffer_read_space(m_fromJack) >= sizeof(Sent)) {
                jack_ringbuffer_read(m_fromJack, reinterpret_cast<char*>(&sent), sizeof(Sent));
                std::printf("sent %lld", static_cast<long long>(sent.time));
                for (int i = 0; i < sent.message.size; ++i)
                    std::printf(" %02x", sent.message.bytes[i]);
                std::printf("\n");
                std::fflush(stdout);
                {
                    std::lock_guard lock(m_mutex);
                    ++m_printed;
                }
                m_changed.notify_all();
            }
            if (m_stopPrinter)
                return;
        }
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    jack_ringbuffer_t* m_toJack = nullptr;
    jack_ringbuffer_t* m_fromJack = nullptr;
    sem_t m_sentSignal{};
    std::thread m_printer;
    std::atomic<bool> m_stopPrinter{false};
    bool m_active = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_queued = 0;
    std::uint64_t m_printed = 0;
    bool m_graphChanged = false;
    bool m_gone = false;
};

Message Short(int status, int data1, int data2)
{
    return {{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1 & 0x7f),
             static_cast<std::uint8_t>(data2 & 0x7f)},
            3};
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// The notes of a flood: above, below and inside the keyboard picture's octave.
int FloodNote(int i)
{
    return 48 + (i * 7) % 37;
}

// COUNT notes evenly over SECONDS; each note ends right after the next begins, so two are held at
// a time.
bool Flood(Sender& sender, int count, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto step = std::chrono::duration<double>(seconds / count);
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(step * i));
        if (!sender.Queue(Short(0x90, FloodNote(i), 1 + i % 127)))
            return false;
        if (i > 0 && !sender.Queue(Short(0x80, FloodNote(i - 1), 64)))
            return false;
    }
    return count == 0 || sender.Queue(Short(0x80, FloodNote(count - 1), 64));
}

// Runs one command line; false with `error` set when it cannot be done.
bool Run(Sender& sender, const std::string& line, const std::string& target, bool& closed, std::string& error)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    int a = 0;
    int b = 0;
    if (command.empty())
        return true;
    if (closed) {
        error = "the client is closed";
        return false;
    }
    bool queued = false;
    if (command == "on" && words >> a >> b && InRange(a, 0, 127) && InRange(b, 0, 127))
        queued = sender.Queue(Short(0x90, a, b));
    else if (command == "off" && words >> a && InRange(a, 0, 127))
        queued = sender.Queue(Short(0x80, a, 64));
    else if (command == "cc" && words >> a >> b && InRange(a, 0, 127) && InRange(b, 0, 127))
        queued = sender.Queue(Short(0xb0, a, b));
    else if (command == "bend" && words >> a && InRange(a, -8192, 8191))
        queued = sender.Queue(Short(0xe0, (a + 8192) & 0x7f, (a + 8192) >> 7));
    else if (command == "program" && words >> a && InRange(a, 0, 127))
        queued = sender.Queue({{0xc0, static_cast<std::uint8_t>(a)}, 2});
    else if (double seconds = 0; command == "flood" && words >> a >> seconds && a >= 0 && seconds >= 0)
        queued = Flood(sender, a, seconds);
    else if (command == "sync") {
        if (!sender.Sync()) {
            error = "the messages were not all handed to JACK";
            return false;
        }
        std::printf("synced\n");
        std::fflush(stdout);
        return true;
    } else if (command == "wait-connected") {
        if (!sender.WaitConnected(target)) {
            error = "the port was not connected within 60 s";
            return false;
        }
        std::printf("connected\n");
        std::fflush(stdout);
        return true;
    } else if (command == "close") {
        sender.Close();
        closed = true;
        std::printf("closed\n");
        std::fflush(stdout);
        return true;
    } else {
        error = "not a command: " + line;
        return false;
    }
    if (!queued)
        error = sender.Gone() ? "the JACK server is gone" : "the queue to JACK is full";
    return queued;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string name = "midi-sender";
    std::string target;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--connect" && i + 1 < argc) {
            target = argv[++i];
        } else {
            std::fprintf(stderr, "usage: midi_sender [--name CLIENT] [--connect PORT]\n");
            return 2;
        }
    }
    std::string error;
    Sender sender(name, error);
    if (!error.empty()) {
        std::fprintf(stderr, "midi_sender: %s\n", error.c_str());
        return 1;
    }
    std::printf("ready %s\n", sender.PortName().c_str());
    std::fflush(stdout);
    bool closed = false;
    for (std::string line; std::getline(std::cin, line);) {
        if (!Run(sender, line, target, closed, error)) {
            std::fprintf(stderr, "midi_sender: %s\n", error.c_str());
            return 1;
        }
    }
    return closed || sender.Sync() ? 0 : 1;
}
