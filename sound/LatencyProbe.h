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
// Times are nanoseconds of CLOCK_MONOTONIC (std::chrono::steady_clock), the clock other processes
// on the machine read as well. The file is text, one record a line, fields separated by a space,
// "-" for a time that did not happen:
//
//   velmora-latency 2
//   output <driver> <rate> <buffer-frames> <buffer-us> <request-frames> <request-us>
//   note <n> <key> <program> <press> <on> <start> <first> <release> <off-sent> <off> <quiet> <reported-us>
//   dropped <count>
//
// output: one line per audio output started, in order: the driver ("pulseaudio", "alsa"), the
//   sample rate, the output buffer as granted (for PulseAudio the stream's target length, without
//   the sink's own latency, which reported-us includes) and the block the output asks for at a time
//   (PulseAudio's minimum request, ALSA's period).
// note: one line per note-on handed to the synthesizer, in order; n counts from 0.
//   key        MIDI note number.
//   program    the last program change sent before it, "-" when none was.
//   press      the pointer press reached the keyboard control (the application's event filter saw it
//              addressed to the control); "-" for a note not started by a press (the question's
//              timed note).
//   on         the note-on was handed to the synthesizer.
//   start      the first audio block rendered after the synthesizer took the note-on left the
//              audio callback (rendering of the block ended): the block holds the note's first
//              rendered samples, or, when the output renders several blocks at one request and the
//              note's time falls in a later one, precedes it by microseconds.
//   first      the block holding the note's first non-silent sample left the callback. A sample is
//              non-silent when its magnitude is above -94 dBFS and above twice the peak of the block
//              rendered before `start`, so the ringing tail of an earlier note is not taken for the
//              new one (with such a tail a slowly rising note is found later than it starts). "-"
//              when never found (the output was already near full scale).
//   release    the left button's release reached the program (the application's event filter saw it
//              first) and ended the key's hold; "-" when the hold ended otherwise (window
//              deactivated) or the note was not a held key.
//   off-sent   the note-off was handed to the synthesizer.
//   off        the first block rendered after the synthesizer took the note-off left the callback:
//              from there on the note is in its release.
//   quiet      the first block from `off` on whose peak is below -60 dBFS left the callback (the
//              whole output, reverb included); "-" when another note started first.
//   reported-us  the output latency the sound server last reported when `start` left (time from
//              leaving the callback to being played), microseconds; "-" when unknown.
//   A block counts as rendered after a message when the message had been taken before the block's
//   rendering began; should the control thread be held up between handing a message over and
//   marking it, the block after is named (never an earlier one).
// dropped: notes not recorded because the records were full.
class CLatencyProbe {
public:
    static constexpr std::int64_t NONE = -1;

    using ClockFunction = std::int64_t (*)();

    struct Record {
        int key = 0;
        int program = -1;
        std::int64_t press = NONE;
        std::int64_t on = NONE;
        std::int64_t start = NONE;
        std::int64_t first = NONE;
        std::int64_t release = NONE;
        std::int64_t offSent = NONE;
        std::int64_t off = NONE;
        std::int64_t quiet = NONE;
        std::int64_t reportedUs = NONE;
    };

    // A probe keeping up to `capacity` records; `clock` gives the time in nanoseconds.
    explicit CLatencyProbe(std::size_t capacity, ClockFunction clock = &SteadyNanoseconds);
    CLatencyProbe(const CLatencyProbe&) = delete;
    CLatencyProbe& operator=(const CLatencyProbe&) = delete;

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

    // Once the threads that feed the probe have stopped: the records and the file's text.
    std::vector<Record> Records() const;
    std::uint64_t Dropped() const;
    void Write(std::ostream& out) const;

private:
    // One record as the threads share it: the control thread writes the plain fields, the audio
    // thread the atomic ones.
    struct Slot {
        int key = 0;
        int program = -1;
        std::int64_t press = NONE;
        std::int64_t on = NONE;
        std::int64_t release = NONE;
        std::int64_t offSent = NONE;
        std::atomic<std::int64_t> start{NONE};
        std::atomic<std::int64_t> first{NONE};
        std::atomic<std::int64_t> off{NONE};
        std::atomic<std::int64_t> quiet{NONE};
        std::atomic<std::int64_t> reportedUs{NONE};
    };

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

    // Audio thread only: record index + 1 or 0, as above.
    std::size_t m_seenStarted = 0;
    std::size_t m_seenOff = 0;
    std::size_t m_startedNow = 0;     // taken before the block's rendering began
    std::size_t m_offNow = 0;
    std::size_t m_awaitingFirst = 0;
    std::size_t m_awaitingQuiet = 0;
    float m_reference = 0.0f;
    float m_lastPeak = 0.0f;

    mutable std::mutex m_outputsMutex;
    std::vector<std::string> m_outputs;
};
