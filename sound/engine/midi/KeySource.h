#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "MidiKeyQueue.h"

// One MIDI source feeding the queue: decodes its messages and remembers which of its keys are
// held, so they can be released when the source goes away. Receive runs on the queue's one
// producer thread, without lock or allocation; Held and ReleaseHeld may run on any thread.
class KeySource {
public:
    // One bit per key, key n at bit n % 64 of word n / 64.
    using Keys = std::array<std::uint64_t, 2>;

    explicit KeySource(MidiKeyQueue& queue) : m_queue(queue) {}

    // Returns true when the consumer is to be woken (see MidiKeyQueue::Push).
    bool Receive(std::span<const std::uint8_t> message);
    // The keys held through this source now.
    Keys Held() const;
    // Adds the keys held through this source now to `keys`.
    void AddHeldTo(Keys& keys) const;
    // Every key held through this source goes up, except those in `stillHeld` (held through
    // another source, which ends them itself). Returns true when the consumer is to be woken.
    bool ReleaseHeld(const Keys& stillHeld = {});

private:
    MidiKeyQueue& m_queue;
    std::array<std::atomic<std::uint64_t>, 2> m_held{};
};
