#pragma once

#include <memory>
#include <string>

#include "MidiInput.h"

// The input port "Velmora:Velmora" of a JACK client "Velmora". A thread of its own (woken by a
// semaphore the real-time process callback posts) wakes the consumer, connects sources that appear
// later and releases the keys held through the port when one of its connections goes away (JACK
// merges the sources of a port, so all of them) or the server goes away.
class JackMidiInput final : public MidiInput {
public:
    // Opens the input `config` asks for (Route::Automatic, Jack or Port). None when no server
    // answers, or the port named cannot be had; `error` then names the cause and a fix, except for
    // Route::Automatic, which stays silent.
    static std::unique_ptr<MidiInput> Open(const MidiInputConfig& config, std::string& error);

    ~JackMidiInput() override;
    void Take(const std::function<void(const MidiKeyEvent&)>& handle) override;

    struct Session;

private:
    explicit JackMidiInput(std::shared_ptr<Session> session) : m_session(std::move(session)) {}

    std::shared_ptr<Session> m_session;
};
