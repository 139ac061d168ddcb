#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "AudioFault.h"
#include "FeedbackPlayer.h"
#include "LatestNoteStates.h"
#include "NoteTiming.h"
#include "OnsetReport.h"
#include "PeakLimiter.h"
#include "ShortMessage.h"
#include "Synthesizer.h"
#include "TimedMessageQueue.h"

class LatencyProbe;

// What the audio output plays: the synthesizer's notes, applied at their frames, limited, and the
// feedback sound mixed in. Messages come from one control thread through a queue (and, when it is
// full, the table of latest states); Render() runs on one audio thread at a time, or offline. It
// knows no audio output. Where notes fall in the frames: docs/timing.md.
class NoteRenderer {
public:
    static constexpr float LIMITER_CEILING = 0.66f;  // -3.6 dBFS
    static constexpr int MIDI_KEYS = 128;

    // The faults met on the audio side, for the control side to word.
    struct Faults {
        // The first program change the synthesizer refused, and the first note-on it refused because
        // every voice was taken.
        AudioFault program;
        AudioFault note;
        // A note taken that started no voice: program * MIDI_KEYS + key.
        AudioFault silentNote;
    };

    // `clock` gives the time messages are stamped with, in nanoseconds.
    NoteRenderer(std::function<std::int64_t()> clock, LatencyProbe* probe);
    NoteRenderer(const NoteRenderer&) = delete;
    NoteRenderer& operator=(const NoteRenderer&) = delete;

    // Worker: from now on the synthesizer renders (before, only the feedback sound plays).
    void Attach(const Synthesizer& synth);
    // While no audio thread runs: forgets the synthesizer and everything queued.
    void Detach();

    // Control thread: queues a message stamped `stampNs`, in the order sent; a note-on given a
    // `noteOn` count has its onset reported (LatestOnset()).
    void Queue(const ShortMessage& m, std::int64_t stampNs, std::uint64_t noteOn = 0);
    // Control thread: the note is to last `milliseconds` from its first frame.
    void AnnounceLength(std::uint8_t note, std::int32_t milliseconds);
    // Control thread: something is coming; wakes the rendering from its idle state.
    void Touch() { m_activity = true; }
    // Control thread: starts a feedback sound; false for an unknown one.
    bool PlayFeedback(int soundId);

    // Worker, before a stream starts anew: the first block forgets what was sent before.
    void Restart() { m_restarted = true; }
    // Worker, while no audio thread runs: ends what sounds and renders away its reverberation.
    void Hush();

    // Audio thread: renders the next `frames` frames, applying the queued messages due in them;
    // `latencyUs` is the output's reported latency for the probe, or -1; `laterFrames` how many of the
    // frames it counts lie at or after this block's start (the block's first frame leaves that much
    // sooner). Returns false once nothing has sounded for a while (the output may sleep until the
    // next message).
    bool Render(int frames, float* left, float* right, std::int64_t latencyUs = -1, int laterFrames = 0);

    Faults& AudioFaults() { return m_faults; }
    // Any thread: the latest reported note-on's onset, and the latest feedback sound's (its
    // `noteOn` counting the feedback sounds started, FeedbackSent()).
    NoteOnset LatestOnset() const { return m_onsets.Latest(); }
    NoteOnset LatestFeedbackOnset() const { return m_feedbackOnsets.Latest(); }
    std::uint64_t FeedbackSent() const { return m_feedbackSent.load(std::memory_order_relaxed); }

private:
    static constexpr int SAMPLE_RATE = Synthesizer::SAMPLE_RATE;
    // A message taken this long after it was sent means the output stood still meanwhile.
    static constexpr std::int64_t STALL_NS = 50'000'000;
    // A program change waits in the queue for the worker to pin its program's samples at most this
    // long after it was sent; a worker held up longer (by a sound server that does not answer) is
    // not waited for, and the change loads them itself.
    static constexpr std::int64_t PROGRAM_HOLD_NS = 250'000'000;
    static constexpr int CHANNELS = 16;
    // A reported note whose voice started but whose samples do not rise above the level this long
    // after its note-on (under the loud tail of an earlier note) is reported from its voice's start.
    static constexpr std::int64_t ONSET_SEARCH_FRAMES = SAMPLE_RATE / 25;

    void Synthesize(int frames, float* left, float* right);
    // False for a note-on that started no voice.
    bool Apply(const ShortMessage& m);
    // Takes the channel's next notes from `source`; false when the synthesizer has no such preset.
    bool Select(int channel, NoteSources::Source source);
    // Whether the queue is held at this entry: a program change whose samples are not pinned yet.
    bool Held(const TimedMessageQueue::Entry& entry, std::int64_t nowNs);
    std::int64_t DueFrame(const TimedMessageQueue::Entry& entry) const;
    // Whether a note-off is queued or a note's announced end is still to come.
    bool EndsPending() const;
    bool PressIsOver(const TimedMessageQueue::Entry& entry, std::int64_t nowNs) const;
    void ApplyQueued(const TimedMessageQueue::Entry& entry, std::int64_t nowNs);
    void EndPlannedNote();
    void Forget();
    // Looks for the reported note's first audible sample in the block of `frames` frames from
    // `blockStart` the synthesizer has just rendered.
    void FindOnset(std::int64_t blockStart, int frames, const float* left, const float* right, std::int64_t latencyUs,
                   int laterFrames);
    // When the block's first frame leaves the output, from the clock now.
    std::int64_t BlockLeaves(std::int64_t latencyUs, int laterFrames) const;

    std::function<std::int64_t()> m_clock;
    LatencyProbe* m_probe;
    std::atomic<fluid_synth_t*> m_synth{nullptr};
    std::atomic<const Synthesizer*> m_owner{nullptr};
    FeedbackPlayer m_player;
    PeakLimiter m_limiter{LIMITER_CEILING, SAMPLE_RATE};
    Faults m_faults;

    TimedMessageQueue m_queue;
    // Where messages go while the queue is full, and (control thread) whether they still must go
    // there: until the audio thread has taken them, anything queued would overtake them.
    LatestNoteStates m_latest;
    bool m_leaving = false;
    std::atomic<bool> m_restarted{false};
    // Set by every message; wakes the rendering from its idle state.
    std::atomic<bool> m_activity{false};
    // Audio thread only: frames of silence in a row, frames the synthesizer has rendered, and where
    // the sounding notes started and when they end.
    int m_silentFrames = 0;
    std::int64_t m_synthFrames = 0;
    NoteTiming m_timing{SAMPLE_RATE, STALL_NS};
    // Audio thread only: each channel's program, the preset its notes now come from, and since when
    // the queue has been held at a program change (-1: it is not).
    std::array<int, CHANNELS> m_programs{};
    std::array<NoteSources::Source, CHANNELS> m_selected{};
    std::int64_t m_heldSinceNs = -1;
    // The onsets reported; audio thread only: the note-on looked for (0: none), the frame it was
    // taken at, the level its first audible sample rises above, and the synthesizer's peak in the
    // block before.
    OnsetReport m_onsets;
    OnsetReport m_feedbackOnsets;
    std::atomic<std::uint64_t> m_feedbackSent{0};
    std::uint64_t m_onsetNoteOn = 0;
    std::int64_t m_onsetFrom = 0;
    float m_onsetLevel = 0.0f;
    float m_lastPeak = 0.0f;
};
