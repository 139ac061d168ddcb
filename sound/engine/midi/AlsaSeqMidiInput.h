#pragma once

#include <memory>
#include <string>

#include "MidiInput.h"

// The port "Velmora" of an ALSA sequencer client "Velmora". Its reading thread polls the sequencer
// and a stop signal, wakes the consumer, connects sources that are announced later and releases
// the keys held from a source that leaves (events carry their source, so each is tracked).
class AlsaSeqMidiInput final : public MidiInput {
public:
    // Whether the ALSA sequencer can be opened.
    static bool Present();
    // Opens the input `config` asks for (Route::Automatic or Port). None when it cannot be had;
    // `error` then names the cause and a fix, except for Route::Automatic, which stays silent.
    static std::unique_ptr<MidiInput> Open(const MidiInputConfig& config, std::string& error);

    ~AlsaSeqMidiInput() override;
    void Take(const std::function<void(const MidiKeyEvent&)>& handle) override;

    struct Session;

private:
    explicit AlsaSeqMidiInput(std::unique_ptr<Session> session);

    std::unique_ptr<Session> m_session;
};
