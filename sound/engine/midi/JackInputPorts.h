#pragma once

#include <jack/jack.h>

#include <memory>
#include <string>
#include <vector>

#include "KeySource.h"
#include "MidiKeyQueue.h"

// The game's input ports on one JACK client: "Velmora", for connections made by hand, and one
// port of its own ("in 1", "in 2"...) for each source the game connects itself, so that a source
// going away ends only the keys held through it (JACK merges the sources of one port). The worker
// registers the ports as sources come and keeps them for the next ones until the client closes:
// the real-time thread never sees a port go.
class JackInputPorts {
public:
    // Sources beyond these share "Velmora".
    static constexpr std::size_t SOURCE_PORTS = 16;

    JackInputPorts(jack_client_t* client, MidiKeyQueue& queue);

    // Registers "Velmora"; false when the server refuses it.
    bool RegisterMain();

    // The real-time thread: every port's events, in time order, go on the queue. Neither locks
    // nor allocates. Returns true when the consumer is to be woken.
    bool Read(jack_nframes_t frames);

    // The rest run on the worker; ports are full names ("client:port").
    // Connects `source` to a port of its own (to "Velmora" when all are taken), unless the game
    // or the user has connected it already.
    void Connect(const std::string& source);
    // A connection from `source` to the game's port `own` went away: the keys held through `own`
    // end, unless another source still holds them. Returns true when the consumer is to be woken.
    bool Disconnected(const std::string& own, const std::string& source);
    // A connection from `source` to `own` appeared. One made by hand to "Velmora" from a source
    // the game connected to a port of its own replaces that one, so that no key arrives twice.
    void Connected(const std::string& own, const std::string& source);
    // Every key held ends (the server went away). Returns true when the consumer is to be woken.
    bool ReleaseAll();

private:
    struct Port {
        explicit Port(MidiKeyQueue& queue) : keys(queue) {}
        std::atomic<jack_port_t*> port{nullptr};
        KeySource keys;
        // On the worker only: the port's full name once registered, the source the game
        // connected to it (none while it is free).
        std::string name;
        std::string source;
    };

    bool Register(Port& port, const char* shortName);
    KeySource::Keys HeldElsewhere(const Port& leaving) const;

    jack_client_t* const m_client;
    // "Velmora" first, then the sources' own ports; never resized once made.
    std::vector<std::unique_ptr<Port>> m_ports;
};
