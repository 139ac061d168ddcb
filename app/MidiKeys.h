#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

#include "MidiInput.h"

class NoteInput;

// The MIDI keyboard's keys for the dialog: opens the MIDI input on a thread of its own and hands
// each key it reads to `keys` on the UI thread, in order, by a queued call.
class MidiKeys final : public QObject {
public:
    // Finds the engine module's MIDI input factory, on the opening thread; none when there is no
    // engine (which then has said why itself).
    using FactorySource = std::function<MidiInputFactory()>;
    static constexpr std::chrono::milliseconds CLOSE_WAIT{1000};

    // `keys` must outlive every turn of the event loop this object lives through.
    MidiKeys(NoteInput& keys, MidiInputConfig config, FactorySource source);
    // Closes the input, waiting for it at most CLOSE_WAIT; one still being opened is closed by its
    // opening thread once it is open: a MIDI system that does not answer cannot hold up the end of
    // the game.
    ~MidiKeys() override;
    MidiKeys(const MidiKeys&) = delete;
    MidiKeys& operator=(const MidiKeys&) = delete;

    // Starts opening the input; only the first call does anything; nothing for Route::None.
    void Open();

private:
    // What the input's and the opening thread's calls reach this object by, while it lives.
    struct Link;

    void Adopt(std::shared_ptr<MidiInput> input);
    void Drain();

    NoteInput& m_keys;
    MidiInputConfig m_config;
    FactorySource m_source;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<MidiInput> m_input;
    bool m_opening = false;
};
