#include "MidiKeyQueue.h"

bool MidiKeyQueue::Push(const MidiKeyEvent& event)
{
    const std::size_t written = m_written.load(std::memory_order_relaxed);
    const bool keeping = m_keptCount.load(std::memory_order_acquire) != m_takenCount.load(std::memory_order_acquire);
    if (keeping || written - m_read.load(std::memory_order_acquire) >= CAPACITY)
        return Keep(event);
    m_ring[written % CAPACITY] = event;
    m_written.store(written + 1, std::memory_order_release);
    return WakeDue();
}

bool MidiKeyQueue::Release(std::uint8_t note)
{
    return Keep(MidiKeyEvent{note, 0});
}

bool MidiKeyQueue::Keep(const MidiKeyEvent& event)
{
    std::atomic<std::uint32_t>& slot = m_kept[event.note & 0x7F];
    std::uint32_t old = slot.load(std::memory_order_relaxed);
    std::uint32_t state = 0;
    do {
        // A key pressed again after going up is delivered as both, so the press is not lost.
        state = event.velocity == 0 ? UP : (old & UP) | DOWN | event.velocity;
    } while (!slot.compare_exchange_weak(old, state, std::memory_order_relaxed));
    // Publishes the state: the consumer reads the count before it takes the slots.
    m_keptCount.fetch_add(1, std::memory_order_acq_rel);
    return WakeDue();
}

bool MidiKeyQueue::WakeDue()
{
    return !m_wakeDue.exchange(true, std::memory_order_acq_rel);
}

void MidiKeyQueue::Take(const std::function<void(const MidiKeyEvent&)>& handle)
{
    // Cleared first: an event pushed from now on wakes the consumer again.
    m_wakeDue.exchange(false, std::memory_order_acq_rel);
    const std::uint64_t kept = m_keptCount.load(std::memory_order_acquire);
    // When states are kept, the ring no longer grows, and everything in it came before them.
    const std::size_t written = m_written.load(std::memory_order_acquire);
    std::size_t read = m_read.load(std::memory_order_relaxed);
    for (; read != written; ++read) {
        handle(m_ring[read % CAPACITY]);
        m_read.store(read + 1, std::memory_order_release);
    }
    if (kept == m_takenCount.load(std::memory_order_relaxed))
        return;
    for (std::size_t note = 0; note < KEYS; ++note) {
        const std::uint32_t state = m_kept[note].exchange(0, std::memory_order_relaxed);
        const auto key = static_cast<std::uint8_t>(note);
        if (state & UP)
            handle(MidiKeyEvent{key, 0});
        if (state & DOWN)
            handle(MidiKeyEvent{key, static_cast<std::uint8_t>(state & 0x7F)});
    }
    m_takenCount.store(kept, std::memory_order_release);
}
