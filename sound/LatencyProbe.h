#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Timing of every note from the player's hand to the audio output, for the benchmark: an observer
// the application hands to the sound output when the latency log is asked for (app/LatencyLog.h).
// Without one the output calls nothing.
//
// Threads: the pointer, note and program hooks come from the one control (UI) thread, BlockDone()
// from the one audio thread, OutputStarted() from any thread but the audio thread's callback. The
// audio side writes into records allocated up front, through atomics, without locks or I/O. Records
// past the capacity are dropped and counted.
//
// The log's format, line by line: docs/latency-log.md.
class LatencyProbe {
public:
    static constexpr std::int64_t NONE = -1;

    using ClockFunction = std::int64_t (*)();

    // One note's times; the audio thread writes those of type AudioTime.
    template <typename AudioTime>
    struct NoteTimes {
        int key = 0;
        int program = -1;
        std::int64_t press = NONE;
        std::int64_t on = NONE;
        AudioTime start{NONE};
        AudioTime first{NONE};
        std::int64_t release = NONE;
        std::int64_t offSent = NONE;
        AudioTime off{NONE};
        AudioTime quiet{NONE};
        AudioTime reportedUs{NONE};
    };
    using Record = NoteTimes<std::int64_t>;

    // A probe keeping up to `capacity` records; `clock` gives the time in nanoseconds.
    explicit LatencyProbe(std::size_t capacity, ClockFunction clock = &SteadyNanoseconds);
    LatencyProbe(const LatencyProbe&) = delete;
    LatencyProbe& operator=(const LatencyProbe&) = delete;

    static std::int64_t SteadyNanoseconds();

    // Control thread: a pointer press reached the keyboard control, or the left button's release
    // reached the program; the notes started or stopped until PointerEventHandled() carry its time.
    void PointerPressed() { m_press = m_clock(); }
    void PointerReleased() { m_release = m_clock(); }
    void PointerEventHandled()
    {
        m_press = NONE;
        m_release = NONE;
    }
    // Control thread: a program change was handed to the synthesizer.
    void ProgramSent(int program) { m_program = program; }
    // Control thread: a note-on or note-off is about to be handed to the synthesizer.
    void NoteOnSending(int key);
    void NoteOffSending(int key);
    // Control thread: the synthesizer has taken the note-on or note-off announced before, and the
    // next block the audio thread begins will render it.
    void SynthesizerTook();
    // An audio output started (not from the audio callback).
    void OutputStarted(const std::string& driver, int rate, int bufferFrames, int requestFrames);
    // Audio thread: rendering of a block begins.
    void BlockStarting();
    // Audio thread: the block of `frames` frames is about to leave the audio callback; `reportedUs`
    // is the output latency the server last reported, or NONE.
    void BlockDone(const float* left, const float* right, int frames, std::int64_t reportedUs);

    // Audio thread: the queue was held `nanoseconds` at a program change until its samples were
    // pinned.
    void ProgramHeld(std::int64_t nanoseconds);

    // Once the threads that feed the probe have stopped: the records and the file's text.
    std::vector<Record> Records() const;
    std::uint64_t Dropped() const;
    // The program changes held, and the longest hold in nanoseconds.
    std::uint64_t Held() const { return m_held.load(); }
    std::int64_t LongestHold() const { return m_longestHold.load(); }
    void Write(std::ostream& out) const;

private:
    // One record as the threads share it: the control thread writes the plain fields, the audio
    // thread the atomic ones.
    using Slot = NoteTimes<std::atomic<std::int64_t>>;

    const ClockFunction m_clock;
    std::unique_ptr<Slot[]> m_slots;
    const std::size_t m_capacity;

    // Control thread only.
    std::int64_t m_press = NONE;
    std::int64_t m_release = NONE;
    int m_program = -1;
    std::size_t m_count = 0;
    std::size_t m_sounding = 0;  // the record of the last note-on
    bool m_noteHeld = false;     // its note-off is still due
    bool m_onPending = false;    // its note-on is being handed over
    bool m_offPending = false;   // its note-off is being handed over

    // Control thread to audio thread, as record index + 1 (0 before any): the notes recorded, the
    // latest note-on and note-off the synthesizer has taken.
    std::atomic<std::size_t> m_notesOn{0};
    std::atomic<std::size_t> m_notesStarted{0};
    std::atomic<std::size_t> m_noteOff{0};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_held{0};
    std::atomic<std::int64_t> m_longestHold{0};

    // Audio thread only: record index + 1 or 0, as above.
    std::size_t m_seenStarted = 0;
    std::size_t m_seenOff = 0;
    std::size_t m_startedNow = 0;  // taken before the block's rendering began
    std::size_t m_offNow = 0;
    std::size_t m_awaitingFirst = 0;
    std::size_t m_awaitingQuiet = 0;
    float m_reference = 0.0f;
    float m_lastPeak = 0.0f;

    mutable std::mutex m_outputsMutex;
    std::vector<std::string> m_outputs;
};
