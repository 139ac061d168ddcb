#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "MidiInput.h"

// The key events on their way from the MIDI thread to the UI thread. Fixed size, without allocation
// or lock on the MIDI side (JACK's real-time thread pushes). Events keep their order while the ring
// has room; once it is full, only each key's latest state is kept (and whether it went up since),
// so the queue never grows and a key going up is never lost. Delivered in order: everything from
// the ring, then the kept states.
class MidiKeyQueue {
public:
    static constexpr std::size_t CAPACITY = 512;
    static constexpr std::size_t KEYS = 128;

    // The one producer thread. Returns true when the consumer is to be woken: the first event since
    // it last took them.
    bool Push(const MidiKeyEvent& event);
    // Any thread: the key goes up (a source went away). Returns true as Push does.
    bool Release(std::uint8_t note);

    // The consumer thread: hands every waiting event to `handle`, oldest first.
    void Take(const std::function<void(const MidiKeyEvent&)>& handle);

private:
    bool Keep(const MidiKeyEvent& event);
    bool WakeDue();

    // A key's kept state: UP when it went up, DOWN with the velocity when it is down now.
    static constexpr std::uint32_t UP = 0x100;
    static constexpr std::uint32_t DOWN = 0x200;

    std::array<MidiKeyEvent, CAPACITY> m_ring{};
    // Counts of events written and read; the ring holds the difference.
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_read{0};

    std::array<std::atomic<std::uint32_t>, KEYS> m_kept{};
    // States kept, and the count the consumer had seen when it last took them all. While they
    // differ the producer keeps states instead of writing to the ring, which keeps the order.
    std::atomic<std::uint64_t> m_keptCount{0};
    std::atomic<std::uint64_t> m_takenCount{0};

    std::atomic<bool> m_wakeDue{false};
};
