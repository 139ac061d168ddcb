#pragma once

#include <memory>
#include <string>

#include "MidiInput.h"

// The MIDI input of a JACK client "Velmora" (see JackInputPorts for its ports). A worker thread of
// its own (woken by a semaphore the real-time process callback posts) wakes the consumer, connects
// the sources that appear and ends the keys of those that go. It waits for a server that is not
// there, does not answer or goes away, and opens the client again once one answers.
class JackMidiInput final : public MidiInput {
public:
    // Opens the input `config` asks for (Route::Automatic, Jack or Port), waiting at most 2 s for
    // the server's answer. None only when the server refuses the game's client; `error` then
    // names the cause and a fix. Without a server, or without the port named, the input waits for
    // it; `error` says so unless the route is Route::Automatic.
    static std::unique_ptr<MidiInput> Open(const MidiInputConfig& config, std::string& error);

    ~JackMidiInput() override;
    void Take(const std::function<void(const MidiKeyEvent&)>& handle) override;

    struct Session;

private:
    explicit JackMidiInput(std::shared_ptr<Session> session) : m_session(std::move(session)) {}

    std::shared_ptr<Session> m_session;
};
