#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ShortMessage.h"

// Short messages with the time each arrived, handed from one control thread to one audio thread in
// order, without locks or allocation.
class TimedMessageQueue {
public:
    struct Entry {
        ShortMessage message;
        std::int64_t stampNs;
        // At 0 or more, not a message but the length the note named by `message` (a note-off) is
        // to have, in frames.
        std::int64_t lengthFrames = -1;
        // A note-on whose onset is reported: its count among the note-ons sent (0: not reported).
        std::uint64_t noteOn = 0;
    };

    // Entries the queue holds at most.
    static constexpr std::size_t CAPACITY = 255;

    // Control thread: appends; false (nothing taken) when the queue is full.
    bool Push(const Entry& entry);
    // Audio thread: the oldest entry, left in the queue; null when there is none.
    const Entry* Front() const;
    // Audio thread: drops the oldest entry (there must be one).
    void Pop();
    // Audio thread: the entries queued now, and the one `index` places after the oldest (index
    // below Size()).
    std::size_t Size() const;
    const Entry& Peek(std::size_t index) const;

private:
    static constexpr std::size_t SLOTS = CAPACITY + 1;

    std::array<Entry, SLOTS> m_entries{};
    // Index of the oldest entry (written by the audio thread) and of the next free slot (control thread).
    std::atomic<std::size_t> m_head{0};
    std::atomic<std::size_t> m_tail{0};
};
