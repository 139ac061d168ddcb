#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "ShortMessage.h"

// Where the control thread leaves its messages while the queue to the audio thread is full (the
// output stands still): only the latest state of each key and the latest program of each channel
// are kept, so the table never overflows, a note-off is never lost and a press that is over cancels
// out. The audio thread takes the changes once it has applied everything queued before them.
// Lock-free and without allocation; one control thread, one audio thread.
class LatestNoteStates {
public:
    static constexpr int CHANNELS = 16;
    static constexpr int KEYS = 128;

    // Control thread: the message replaces what was left for its key (or channel's program).
    // Messages other than notes and program changes are ignored.
    void Leave(const ShortMessage& m);
    // Control thread: whether the audio thread has taken every change left so far.
    bool AllTaken() const;

    // Audio thread: whether changes wait.
    bool Waiting() const;
    // Audio thread: whether a change waits for this key.
    bool Waiting(int channel, int key) const;
    // Audio thread: calls apply(ShortMessage) for each change left since the last call, the
    // program changes first; a key's latest state comes as a NoteOn or a NoteOff.
    template <typename Apply>
    void Take(Apply&& apply);

private:
    // A key's slot: 0 when nothing is left, else the NOTE_ON or NOTE_OFF flag with the velocity.
    static constexpr std::uint32_t NOTE_ON = 0x100;
    static constexpr std::uint32_t NOTE_OFF = 0x200;

    std::array<std::atomic<std::uint32_t>, CHANNELS * KEYS> m_keys{};
    // A channel's program plus one; 0 when nothing is left.
    std::array<std::atomic<int>, CHANNELS> m_programs{};
    // Changes left, and the count the audio thread had seen when it last took them all.
    std::atomic<std::uint64_t> m_left{0};
    std::atomic<std::uint64_t> m_taken{0};
};

template <typename Apply>
void LatestNoteStates::Take(Apply&& apply)
{
    const std::uint64_t left = m_left.load(std::memory_order_acquire);
    if (left == m_taken.load(std::memory_order_relaxed))
        return;
    for (int channel = 0; channel < CHANNELS; ++channel) {
        const int program = m_programs[static_cast<std::size_t>(channel)].exchange(0);
        if (program > 0)
            apply(ShortMessage{ShortMessage::Kind::ProgramChange, channel, program - 1, 0});
    }
    for (int channel = 0; channel < CHANNELS; ++channel) {
        for (int key = 0; key < KEYS; ++key) {
            const std::uint32_t state = m_keys[static_cast<std::size_t>(channel * KEYS + key)].exchange(0);
            if (state & NOTE_ON)
                apply(ShortMessage{ShortMessage::Kind::NoteOn, channel, key, static_cast<int>(state & 0x7F)});
            else if (state & NOTE_OFF)
                apply(ShortMessage{ShortMessage::Kind::NoteOff, channel, key, 0});
        }
    }
    m_taken.store(left, std::memory_order_release);
}
