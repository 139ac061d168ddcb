#include "JackInputPorts.h"

#include <jack/midiport.h>

#include <array>
#include <cerrno>

namespace {

constexpr const char* MAIN_PORT = "Velmora";

// One port's events as the real-time thread merges them.
struct Reading {
    void* buffer = nullptr;
    jack_nframes_t count = 0;
    jack_nframes_t next = 0;
    jack_midi_event_t event{};
    KeySource* keys = nullptr;

    // Moves to the next event; false when there is none.
    bool Advance()
    {
        while (next < count) {
            if (jack_midi_event_get(&event, buffer, next++) == 0)
                return true;
        }
        return false;
    }
};

}  // namespace

JackInputPorts::JackInputPorts(jack_client_t* client, MidiKeyQueue& queue) : m_client(client)
{
    for (std::size_t i = 0; i <= SOURCE_PORTS; ++i)
        m_ports.push_back(std::make_unique<Port>(queue));
}

bool JackInputPorts::Register(Port& port, const char* shortName)
{
    jack_port_t* registered = jack_port_register(m_client, shortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!registered)
        return false;
    port.name = jack_port_name(registered);
    port.port.store(registered, std::memory_order_release);
    return true;
}

bool JackInputPorts::RegisterMain()
{
    return Register(*m_ports.front(), MAIN_PORT);
}

bool JackInputPorts::Read(jack_nframes_t frames)
{
    std::array<Reading, SOURCE_PORTS + 1> readings;
    std::size_t open = 0;
    for (const std::unique_ptr<Port>& port : m_ports) {
        jack_port_t* registered = port->port.load(std::memory_order_acquire);
        if (!registered)
            continue;
        Reading& reading = readings[open];
        reading.buffer = jack_port_get_buffer(registered, frames);
        reading.count = jack_midi_get_event_count(reading.buffer);
        reading.next = 0;
        reading.keys = &port->keys;
        if (reading.Advance())
            ++open;
    }
    bool wake = false;
    while (open > 0) {
        std::size_t first = 0;
        for (std::size_t i = 1; i < open; ++i) {
            if (readings[i].event.time < readings[first].event.time)
                first = i;
        }
        Reading& reading = readings[first];
        wake = reading.keys->Receive({reading.event.buffer, reading.event.size}) || wake;
        if (!reading.Advance())
            reading = readings[--open];
    }
    return wake;
}

void JackInputPorts::Connect(const std::string& source)
{
    Port& shared = *m_ports.front();
    jack_port_t* sharedPort = shared.port.load(std::memory_order_relaxed);
    if (sharedPort && jack_port_connected_to(sharedPort, source.c_str()))
        return;
    std::size_t free = 0;
    for (std::size_t i = 1; i < m_ports.size(); ++i) {
        Port& port = *m_ports[i];
        if (port.source == source)
            return;
        jack_port_t* registered = port.port.load(std::memory_order_relaxed);
        // A free port that the user has connected something to by hand is left to that.
        if (!free && port.source.empty() && (!registered || jack_port_connected(registered) == 0))
            free = i;
    }
    Port* chosen = free ? m_ports[free].get() : nullptr;
    if (chosen && !chosen->port.load(std::memory_order_relaxed) &&
        !Register(*chosen, ("in " + std::to_string(free)).c_str()))
        chosen = nullptr;
    Port& target = chosen ? *chosen : shared;
    const int result = jack_connect(m_client, source.c_str(), target.name.c_str());
    if (chosen && (result == 0 || result == EEXIST))
        chosen->source = source;
}

KeySource::Keys JackInputPorts::HeldElsewhere(const Port& leaving) const
{
    KeySource::Keys held{};
    for (const std::unique_ptr<Port>& port : m_ports) {
        if (port.get() != &leaving)
            port->keys.AddHeldTo(held);
    }
    return held;
}

bool JackInputPorts::Disconnected(const std::string& own, const std::string& source)
{
    for (const std::unique_ptr<Port>& port : m_ports) {
        if (port->name.empty() || port->name != own)
            continue;
        jack_port_t* registered = port->port.load(std::memory_order_relaxed);
        if (port->source == source || jack_port_connected(registered) == 0)
            port->source.clear();
        return port->keys.ReleaseHeld(HeldElsewhere(*port));
    }
    return false;
}

void JackInputPorts::Connected(const std::string& own, const std::string& source)
{
    if (own != m_ports.front()->name)
        return;
    for (std::size_t i = 1; i < m_ports.size(); ++i) {
        if (m_ports[i]->source == source)
            jack_disconnect(m_client, source.c_str(), m_ports[i]->name.c_str());
    }
}

bool JackInputPorts::ReleaseAll()
{
    bool wake = false;
    for (const std::unique_ptr<Port>& port : m_ports) {
        port->source.clear();
        wake = port->keys.ReleaseHeld() || wake;
    }
    return wake;
}
