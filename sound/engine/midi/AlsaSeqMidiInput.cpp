#include "AlsaSeqMidiInput.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "AlsaQuiet.h"
#include "MidiKeyQueue.h"
#include "SeqKeySources.h"
#include "WakeCall.h"

namespace {

constexpr const char* CLIENT_NAME = "Velmora";
constexpr const char* PORT_NAME = "Velmora";
constexpr const char* MIDI_THROUGH = "Midi Through";

// alsa-lib writes to stderr when the sequencer is missing; the game stays silent about that.
snd_seq_t* OpenSequencer()
{
    MuteAlsaErrors();
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        seq = nullptr;
    return seq;
}

}  // namespace

struct AlsaSeqMidiInput::Session {
    explicit Session(const MidiInputConfig& config)
        : wake(config.wake),
          connectNew(config.route != MidiInputConfig::Route::Port)
    {
    }
    ~Session()
    {
        if (stop >= 0)
            ::close(stop);
        if (seq)
            snd_seq_close(seq);
    }

    bool IsSource(const snd_seq_addr_t& address) const;
    void ConnectAll();
    void Run();
    void Handle(const snd_seq_event_t& event);

    snd_seq_t* seq = nullptr;
    int client = -1;
    int port = -1;
    int stop = -1;
    MidiKeyQueue queue;
    std::unique_ptr<SeqKeySources> sources;
    WakeCall wake;
    const bool connectNew;
    bool wakeDue = false;
    std::thread reader;
};

bool AlsaSeqMidiInput::Session::IsSource(const snd_seq_addr_t& address) const
{
    if (address.client == SND_SEQ_CLIENT_SYSTEM || address.client == client)
        return false;
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_client_info_alloca(&clientInfo);
    if (snd_seq_get_any_client_info(seq, address.client, clientInfo) < 0 ||
        std::string(snd_seq_client_info_get_name(clientInfo)) == MIDI_THROUGH)
        return false;
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_port_info_alloca(&portInfo);
    if (snd_seq_get_any_port_info(seq, address.client, address.port, portInfo) < 0)
        return false;
    const unsigned wanted = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    return (snd_seq_port_info_get_capability(portInfo) & (wanted | SND_SEQ_PORT_CAP_NO_EXPORT)) == wanted;
}

void AlsaSeqMidiInput::Session::ConnectAll()
{
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_client_info_alloca(&clientInfo);
    snd_seq_port_info_t* portInfo = nullptr;
    snd_seq_port_info_alloca(&portInfo);
    snd_seq_client_info_set_client(clientInfo, -1);
    while (snd_seq_query_next_client(seq, clientInfo) >= 0) {
        snd_seq_port_info_set_client(portInfo, snd_seq_client_info_get_client(clientInfo));
        snd_seq_port_info_set_port(portInfo, -1);
        while (snd_seq_query_next_port(seq, portInfo) >= 0) {
            const snd_seq_addr_t* address = snd_seq_port_info_get_addr(portInfo);
            if (IsSource(*address))
                snd_seq_connect_from(seq, port, address->client, address->port);
        }
    }
}

void AlsaSeqMidiInput::Session::Handle(const snd_seq_event_t& event)
{
    if (event.type == SND_SEQ_EVENT_PORT_START) {
        if (connectNew && IsSource(event.data.addr))
            snd_seq_connect_from(seq, port, event.data.addr.client, event.data.addr.port);
        return;
    }
    wakeDue = sources->Handle(event) || wakeDue;
}

void AlsaSeqMidiInput::Session::Run()
{
    const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count) + 1);
    snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    fds.back() = {stop, POLLIN, 0};
    while (true) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds.back().revents)
            return;
        snd_seq_event_t* event = nullptr;
        int result = 0;
        while ((result = snd_seq_event_input(seq, &event)) >= 0 || result == -ENOSPC) {
            if (result == -ENOSPC)
                wakeDue = sources->ReleaseAll() || wakeDue;
            else if (event)
                Handle(*event);
        }
        if (wakeDue) {
            wakeDue = false;
            wake();
        }
    }
}

bool AlsaSeqMidiInput::Present()
{
    snd_seq_t* seq = OpenSequencer();
    if (!seq)
        return false;
    snd_seq_close(seq);
    return true;
}

std::unique_ptr<MidiInput> AlsaSeqMidiInput::Open(const MidiInputConfig& config, std::string& error)
{
    const bool named = config.route == MidiInputConfig::Route::Port;
    auto session = std::make_unique<Session>(config);
    Session& s = *session;
    s.seq = OpenSequencer();
    if (s.seq) {
        snd_seq_set_client_name(s.seq, CLIENT_NAME);
        s.client = snd_seq_client_id(s.seq);
        s.port = snd_seq_create_simple_port(s.seq, PORT_NAME, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        s.stop = ::eventfd(0, EFD_CLOEXEC);
        s.sources = std::make_unique<SeqKeySources>(
            s.queue, snd_seq_addr_t{static_cast<unsigned char>(s.client), static_cast<unsigned char>(s.port)});
    }
    if (!s.seq || s.client < 0 || s.port < 0 || s.stop < 0 ||
        snd_seq_connect_from(s.seq, s.port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0) {
        if (named)
            error = "--midi-in " + config.port +
                    ": the ALSA sequencer refused the game's MIDI port, the game goes on without MIDI: check "
                    "that /dev/snd/seq is readable (the audio group)";
        return nullptr;
    }
    if (named) {
        snd_seq_addr_t address{};
        if (snd_seq_parse_address(s.seq, &address, config.port.c_str()) < 0 ||
            snd_seq_connect_from(s.seq, s.port, address.client, address.port) < 0) {
            error = "--midi-in " + config.port +
                    ": the ALSA sequencer has no MIDI source of that name, the game goes on without MIDI: name a "
                    "port that aconnect -i lists, as client:port or by name";
            return nullptr;
        }
    } else {
        s.ConnectAll();
    }
    s.reader = std::thread(&Session::Run, &s);
    return std::unique_ptr<MidiInput>(new AlsaSeqMidiInput(std::move(session)));
}

AlsaSeqMidiInput::AlsaSeqMidiInput(std::unique_ptr<Session> session) : m_session(std::move(session)) {}

AlsaSeqMidiInput::~AlsaSeqMidiInput()
{
    m_session->wake.Close();
    const std::uint64_t one = 1;
    while (::write(m_session->stop, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_session->reader.join();
}

void AlsaSeqMidiInput::Take(const std::function<void(const MidiKeyEvent&)>& handle)
{
    m_session->queue.Take(handle);
}
