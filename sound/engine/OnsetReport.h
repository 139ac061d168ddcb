#pragma once

#include <atomic>
#include <cstdint>

#include "SoundOutput.h"

// The latest note-on's onset, written by the audio thread and read by any other without a lock:
// a sequence count around the fields, odd while they change, so a reader sees one whole report.
// The audio thread writes rarely (once per note-on it renders), so a reader that meets a change
// tries again at most a few times and otherwise takes the report as not there yet.
class OnsetReport {
public:
    // Audio thread (or the worker while no audio thread runs): the only writer.
    void Publish(const NoteOnset& onset)
    {
        const std::uint32_t sequence = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        m_noteOn.store(onset.noteOn, std::memory_order_relaxed);
        m_kind.store(onset.kind, std::memory_order_relaxed);
        m_steadyNs.store(onset.steadyNs, std::memory_order_relaxed);
        m_sequence.store(sequence + 2, std::memory_order_release);
    }

    // Any thread; never waits.
    NoteOnset Latest() const
    {
        for (int attempt = 0; attempt < TRIES; ++attempt) {
            const std::uint32_t before = m_sequence.load(std::memory_order_acquire);
            if (before % 2 != 0)
                continue;
            const NoteOnset onset{m_noteOn.load(std::memory_order_relaxed), m_kind.load(std::memory_order_relaxed),
                                  m_steadyNs.load(std::memory_order_relaxed)};
            std::atomic_thread_fence(std::memory_order_acquire);
            if (m_sequence.load(std::memory_order_relaxed) == before)
                return onset;
        }
        return {};
    }

private:
    static constexpr int TRIES = 4;

    std::atomic<std::uint32_t> m_sequence{0};
    std::atomic<std::uint64_t> m_noteOn{0};
    std::atomic<NoteOnset::Kind> m_kind{NoteOnset::Kind::Waiting};
    std::atomic<std::int64_t> m_steadyNs{0};
};
