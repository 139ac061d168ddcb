#pragma once

#include <alsa/asoundlib.h>

#include <map>

#include "KeySource.h"
#include "MidiKeyQueue.h"

// The ALSA sequencer's sources, by address: their note events go on the queue, and a source that
// leaves (its port or client exits, or it is unsubscribed from the game's port) releases the keys
// held through it. On the reading thread only.
class SeqKeySources {
public:
    SeqKeySources(MidiKeyQueue& queue, snd_seq_addr_t own) : m_queue(queue), m_own(own) {}

    // Returns true when the consumer is to be woken. Other events are ignored.
    bool Handle(const snd_seq_event_t& event);
    // The sequencer dropped events, releases perhaps: every key held goes up.
    bool ReleaseAll();

private:
    template <typename Gone>
    bool ReleaseWhere(Gone gone);

    MidiKeyQueue& m_queue;
    const snd_seq_addr_t m_own;
    // By client << 8 | port.
    std::map<int, KeySource> m_sources;
};
