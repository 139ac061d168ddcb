#include "KeySource.h"

#include "MidiDecode.h"

bool KeySource::Receive(std::span<const std::uint8_t> message)
{
    const std::optional<MidiKeyEvent> event = DecodeMidiKey(message);
    if (!event)
        return false;
    const bool wake = m_queue.Push(*event);
    // Marked held only once pushed: a release between the two then comes after the press.
    std::atomic<std::uint64_t>& word = m_held[event->note / 64];
    const std::uint64_t bit = std::uint64_t{1} << (event->note % 64);
    if (event->velocity > 0)
        word.fetch_or(bit, std::memory_order_relaxed);
    else
        word.fetch_and(~bit, std::memory_order_relaxed);
    return wake;
}

KeySource::Keys KeySource::Held() const
{
    return {m_held[0].load(std::memory_order_relaxed), m_held[1].load(std::memory_order_relaxed)};
}

void KeySource::AddHeldTo(Keys& keys) const
{
    const Keys held = Held();
    for (std::size_t w = 0; w < keys.size(); ++w)
        keys[w] |= held[w];
}

bool KeySource::ReleaseHeld(const Keys& stillHeld)
{
    bool wake = false;
    for (std::size_t w = 0; w < m_held.size(); ++w) {
        const std::uint64_t held = m_held[w].exchange(0, std::memory_order_relaxed);
        for (unsigned bit = 0; bit < 64; ++bit) {
            const std::uint64_t key = std::uint64_t{1} << bit;
            if ((held & key) && !(stillHeld[w] & key))
                wake = m_queue.Release(static_cast<std::uint8_t>(w * 64 + bit)) || wake;
        }
    }
    return wake;
}
