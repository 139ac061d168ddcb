#pragma once

#include <alsa/asoundlib.h>

#include <array>
#include <cstdint>
#include <span>

// The MIDI bytes of an ALSA sequencer note event, for the same decoding as JACK's raw messages;
// empty for every other event.
class SeqEventMessage {
public:
    explicit SeqEventMessage(const snd_seq_event_t& event);
    std::span<const std::uint8_t> Bytes() const { return {m_bytes.data(), m_size}; }

private:
    std::array<std::uint8_t, 3> m_bytes{};
    std::size_t m_size = 0;
};
