#pragma once

#include <array>
#include <cstdint>

// When the notes the audio thread plays start and end, in frames the synthesizer has rendered (the
// rules: docs/timing.md). Keeps, for each channel and key, the frame its sounding note started at
// and the stamp of its note-on, and the one note whose length was announced. The time a message is
// taken is handed in, so any clock drives it. Audio thread only; no allocation.
class NoteTiming {
public:
    static constexpr int CHANNELS = 16;
    static constexpr int KEYS = 128;
    // FluidSynth renders, and takes messages, in steps of this many frames.
    static constexpr std::int64_t STEP = 64;
    static constexpr std::int64_t NS_PER_SECOND = 1'000'000'000;

    // The step boundary nearest `frame`, and the first at or after it.
    static std::int64_t NearestStep(std::int64_t frame);
    static std::int64_t NextStep(std::int64_t frame);

    // `stallNs`: a message taken this long after it was sent means the output stood still meanwhile.
    NoteTiming(int sampleRate, std::int64_t stallNs);

    // Frames in a length given in milliseconds (rounded down).
    std::int64_t FramesInMs(std::int64_t milliseconds) const;
    // Whether a message stamped `stampNs` and taken at `nowNs` waited so long that the output stood still.
    bool Stalled(std::int64_t stampNs, std::int64_t nowNs) const;

    // A note-on taken at `nowNs` while `renderedFrames` are rendered: FluidSynth starts it at its
    // next step. One taken late (the output stood still) counts as pressed when taken, so its
    // note-off ends it at once instead of as long after its late start as the key was held.
    void NoteOn(int channel, int key, std::int64_t renderedFrames, std::int64_t stampNs, std::int64_t nowNs);
    // The key's note ended; it is no longer the note with an announced length either.
    void NoteOff(int channel, int key);
    // The key's note is to last `lengthFrames` from its first frame (to the nearest step); nothing
    // when it does not sound. One such note at a time: the latest announcement wins.
    void AnnounceLength(int channel, int key, std::int64_t lengthFrames);

    // The frame at which a note-off stamped `stampNs` takes effect: as long after its note's first
    // frame as it arrived after the note-on, to the nearest step, but never before `renderedFrames`;
    // at once when the key does not sound.
    std::int64_t NoteOffFrame(int channel, int key, std::int64_t stampNs, std::int64_t renderedFrames) const;

    struct PlannedEnd {
        std::int64_t frame = -1;  // -1: none
        int channel = 0;
        int key = 0;
    };
    // The end of the note with an announced length (frame -1 when there is none).
    const PlannedEnd& Planned() const { return m_planned; }
    // The planned end is reached: forgets the note and returns which one to end.
    PlannedEnd EndPlanned();

    // Forgets every note.
    void Clear();

private:
    struct SoundingNote {
        std::int64_t frame = -1;  // -1: not sounding
        std::int64_t stampNs = 0;
    };

    SoundingNote& At(int channel, int key);
    const SoundingNote& At(int channel, int key) const;

    const int m_sampleRate;
    const std::int64_t m_stallNs;
    std::array<std::array<SoundingNote, KEYS>, CHANNELS> m_started{};
    PlannedEnd m_planned;
};
