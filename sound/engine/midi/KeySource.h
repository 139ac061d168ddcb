#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "MidiKeyQueue.h"

// One MIDI source feeding the queue: decodes its messages and remembers which of its keys are
// held, so they can be released when the source goes away. Receive runs on the queue's one
// producer thread, without lock or allocation; ReleaseHeld may run on any thread.
class KeySource {
public:
    explicit KeySource(MidiKeyQueue& queue) : m_queue(queue) {}

    // Returns true when the consumer is to be woken (see MidiKeyQueue::Push).
    bool Receive(std::span<const std::uint8_t> message);
    // Every key held through this source goes up. Returns true when the consumer is to be woken.
    bool ReleaseHeld();

private:
    MidiKeyQueue& m_queue;
    // One bit per key held.
    std::array<std::atomic<std::uint64_t>, 2> m_held{};
};
