#pragma once

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "JackInputPorts.h"
#include "MidiInput.h"
#include "WorkerWake.h"

// How JACK's threads call the MIDI worker: the worker's wake (safe on the real-time thread) and the
// flag that keys wait.
class WorkerSignal {
public:
    void Post() { m_wake.Post(); }
    // Until the next Post.
    void Wait() { m_wake.Wait(); }
    // Until the next Post or for `limit`.
    void Wait(std::chrono::milliseconds limit) { m_wake.WaitAtMost(limit); }

    std::atomic<bool> keysWaiting{false};

private:
    WorkerWake m_wake;
};

// One JACK client of the game's MIDI input, from its opening to its closing: its ports, the
// callbacks JACK's threads call, and what the worker makes of what they report.
class JackLink {
public:
    enum class Start { Started, Refused, NotActivated };

    // Owns `client` from now on and closes it when destroyed.
    JackLink(jack_client_t* client, MidiKeyQueue& queue, WorkerSignal& signal, MidiInputConfig::Route route,
             std::string named);
    ~JackLink();
    JackLink(const JackLink&) = delete;
    JackLink& operator=(const JackLink&) = delete;

    // Registers the port "Velmora" and the callbacks, and activates the client.
    Start Activate();
    // Whether JACK has a MIDI source of the name --midi-in gave.
    bool HasNamedSource() const;

    // The worker's: connects every source present that the route takes.
    void ConnectPresent();
    // The worker's: connects the sources that came, ends the keys of those that went. Returns true
    // when the consumer is to be woken.
    bool Handle();
    // Whether the server has gone away (the client is then of no more use).
    bool ServerGone() const { return m_serverGone.load(std::memory_order_acquire); }
    // Every key held ends. Returns true when the consumer is to be woken.
    bool ReleaseAll() { return m_ports.ReleaseAll(); }

private:
    struct Notice {
        enum class Kind { Registered, Connected, Disconnected };
        Kind kind;
        std::string own;
        std::string other;
    };

    static int Process(jack_nframes_t frames, void* arg);
    static void PortRegistered(jack_port_id_t id, int registered, void* arg);
    static void PortConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* arg);
    static void ServerShutDown(jack_status_t, const char*, void* arg);

    void Notify(Notice notice);
    bool Takes(jack_port_t* port) const;

    jack_client_t* const m_client;
    JackInputPorts m_ports;
    WorkerSignal& m_signal;
    const MidiInputConfig::Route m_route;
    const std::string m_named;
    std::atomic<bool> m_serverGone{false};
    // What JACK's notification thread reported since the worker last looked.
    std::mutex m_noticesMutex;
    std::vector<Notice> m_notices;
};
