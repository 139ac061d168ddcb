#include "LatestNoteStates.h"

void LatestNoteStates::Leave(const ShortMessage& m)
{
    const auto channel = static_cast<std::size_t>(m.channel & 0x0F);
    const auto key = static_cast<std::size_t>(m.data1 & 0x7F);
    switch (m.kind) {
    case ShortMessage::Kind::ProgramChange:
        m_programs[channel].store((m.data1 & 0x7F) + 1, std::memory_order_relaxed);
        break;
    case ShortMessage::Kind::NoteOn:
        m_keys[channel * KEYS + key].store(NOTE_ON | static_cast<std::uint32_t>(m.data2 & 0x7F),
                                           std::memory_order_relaxed);
        break;
    case ShortMessage::Kind::NoteOff:
        m_keys[channel * KEYS + key].store(NOTE_OFF, std::memory_order_relaxed);
        break;
    case ShortMessage::Kind::Other:
        return;
    }
    // Publishes the change: the audio thread reads the count before it takes the slots.
    m_left.fetch_add(1, std::memory_order_release);
}

bool LatestNoteStates::AllTaken() const
{
    return m_taken.load(std::memory_order_acquire) == m_left.load(std::memory_order_relaxed);
}

bool LatestNoteStates::Waiting() const
{
    return m_left.load(std::memory_order_acquire) != m_taken.load(std::memory_order_relaxed);
}

bool LatestNoteStates::Waiting(int channel, int key) const
{
    return m_keys[static_cast<std::size_t>((channel & 0x0F) * KEYS + (key & 0x7F))].load(std::memory_order_relaxed) !=
           0;
}
