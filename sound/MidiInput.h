#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One key of a MIDI keyboard going down or up.
struct MidiKeyEvent {
    std::uint8_t note = 0;      // 0 to 127
    std::uint8_t velocity = 0;  // 1 to 127 for a key going down, 0 for a key going up
};

// Which MIDI input the game opens, as the command line asks.
struct MidiInputConfig {
    enum class Route {
        Automatic,  // the ALSA sequencer, or JACK where there is none; every source is connected
        Jack,       // --midi-in jack: JACK only, every source connected
        Port,       // --midi-in PORT: only the source `port` names
        None,       // --no-midi
    };
    Route route = Route::Automatic;
    // For Route::Port: an ALSA sequencer port as "client:port" or by name, or a JACK port's name.
    std::string port;
    // Called on a thread of the input's own, never a real-time one, when events wait to be taken;
    // not called again until Take has run.
    std::function<void()> wake;
};

// The game's MIDI input port "Velmora". Keys from every connected source arrive in order; the
// keys held through a source that goes away are released.
class MidiInput {
public:
    virtual ~MidiInput() = default;
    // Hands every waiting event to `handle`, oldest first; on the UI thread.
    virtual void Take(const std::function<void(const MidiKeyEvent&)>& handle) = 0;
};

// The engine module's second symbol: opens the input `config` asks for, for the caller to own.
// Returns none when there is none to be had; `error` then holds one line naming the cause and a
// fix, but only when the command line asked for a route or port that cannot be had.
using MidiInputFactory = MidiInput* (*)(const MidiInputConfig& config, std::string& error);
inline constexpr const char* MIDI_INPUT_FACTORY = "velmora_open_midi_input_v1";
