#include "JackLink.h"

#include <jack/midiport.h>

#include <cstring>

namespace {

bool IsMidiSource(jack_client_t* client, jack_port_t* port)
{
    return port && !jack_port_is_mine(client, port) && (jack_port_flags(port) & JackPortIsOutput) &&
           std::strcmp(jack_port_type(port), JACK_DEFAULT_MIDI_TYPE) == 0;
}

// Whether `port` goes by `name`, as its own name or one of its aliases.
bool Named(jack_port_t* port, const std::string& name)
{
    if (name == jack_port_name(port))
        return true;
    const auto size = static_cast<std::size_t>(jack_port_name_size());
    std::string first(size, '\0');
    std::string second(size, '\0');
    char* const aliases[2] = {first.data(), second.data()};
    const int count = jack_port_get_aliases(port, aliases);
    for (int i = 0; i < count && i < 2; ++i) {
        if (name == aliases[i])
            return true;
    }
    return false;
}

}  // namespace

JackLink::JackLink(jack_client_t* client, MidiKeyQueue& queue, WorkerSignal& signal, MidiInputConfig::Route route,
                   std::string named)
    : m_client(client),
      m_ports(client, queue),
      m_signal(signal),
      m_route(route),
      m_named(std::move(named))
{
}

JackLink::~JackLink()
{
    jack_client_close(m_client);
}

JackLink::Start JackLink::Activate()
{
    if (!m_ports.RegisterMain() || jack_set_process_callback(m_client, Process, this) != 0 ||
        jack_set_port_registration_callback(m_client, PortRegistered, this) != 0 ||
        jack_set_port_connect_callback(m_client, PortConnected, this) != 0)
        return Start::Refused;
    jack_on_info_shutdown(m_client, ServerShutDown, this);
    return jack_activate(m_client) == 0 ? Start::Started : Start::NotActivated;
}

bool JackLink::Takes(jack_port_t* port) const
{
    return IsMidiSource(m_client, port) && (m_route != MidiInputConfig::Route::Port || Named(port, m_named));
}

bool JackLink::HasNamedSource() const
{
    return Takes(jack_port_by_name(m_client, m_named.c_str()));
}

void JackLink::ConnectPresent()
{
    const char** names = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (!names)
        return;
    for (const char** name = names; *name; ++name) {
        jack_port_t* candidate = jack_port_by_name(m_client, *name);
        if (Takes(candidate))
            m_ports.Connect(jack_port_name(candidate));
    }
    jack_free(names);
}

bool JackLink::Handle()
{
    std::vector<Notice> notices;
    {
        const std::lock_guard lock(m_noticesMutex);
        notices.swap(m_notices);
    }
    bool wake = false;
    for (const Notice& notice : notices) {
        switch (notice.kind) {
        case Notice::Kind::Registered:
            if (Takes(jack_port_by_name(m_client, notice.other.c_str())))
                m_ports.Connect(notice.other);
            break;
        case Notice::Kind::Connected:
            m_ports.Connected(notice.own, notice.other);
            break;
        case Notice::Kind::Disconnected:
            wake = m_ports.Disconnected(notice.own, notice.other) || wake;
            break;
        }
    }
    return wake;
}

void JackLink::Notify(Notice notice)
{
    {
        const std::lock_guard lock(m_noticesMutex);
        m_notices.push_back(std::move(notice));
    }
    m_signal.Post();
}

// The real-time thread: no lock, no allocation; the worker does everything else.
int JackLink::Process(jack_nframes_t frames, void* arg)
{
    auto* link = static_cast<JackLink*>(arg);
    if (link->m_ports.Read(frames)) {
        link->m_signal.keysWaiting.store(true, std::memory_order_release);
        link->m_signal.Post();
    }
    return 0;
}

// JACK's notification thread, as the two that follow: it may lock and allocate, but not call
// the server, which waits for it.
void JackLink::PortRegistered(jack_port_id_t id, int registered, void* arg)
{
    auto* link = static_cast<JackLink*>(arg);
    jack_port_t* port = jack_port_by_id(link->m_client, id);
    if (registered && port && !jack_port_is_mine(link->m_client, port))
        link->Notify({Notice::Kind::Registered, {}, jack_port_name(port)});
}

void JackLink::PortConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* arg)
{
    auto* link = static_cast<JackLink*>(arg);
    jack_port_t* ends[] = {jack_port_by_id(link->m_client, a), jack_port_by_id(link->m_client, b)};
    const auto mine = [link](jack_port_t* port) { return port && jack_port_is_mine(link->m_client, port); };
    const auto name = [](jack_port_t* port) { return port ? std::string(jack_port_name(port)) : std::string(); };
    const int own = mine(ends[1]) ? 1 : mine(ends[0]) ? 0 : -1;
    if (own < 0)
        return;
    link->Notify(
        {connected ? Notice::Kind::Connected : Notice::Kind::Disconnected, name(ends[own]), name(ends[1 - own])});
}

void JackLink::ServerShutDown(jack_status_t, const char*, void* arg)
{
    auto* link = static_cast<JackLink*>(arg);
    link->m_serverGone.store(true, std::memory_order_release);
    link->m_signal.Post();
}
