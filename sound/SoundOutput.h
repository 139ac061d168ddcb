#pragma once

#include <cstddef>
#include <cstdint>

// Whether the output's sound goes out, as far as it knows.
enum class SoundStatus : std::uint8_t {
    Starting,    // the engine, its soundfont or its output is being made: sound is to come
    Playing,     // an output plays what is sent
    ServerLost,  // the sound server went away, did not answer or is not there: it is tried again
    None,        // nothing will sound: no engine, or no output at all
};

// What became of a note-on: whether its first audible sample was rendered, and when that sample
// leaves the output for the device.
struct NoteOnset {
    enum class Kind : std::uint8_t {
        Waiting,  // not rendered yet
        Sounded,  // rendered; `steadyNs` says when it leaves
        Silent,   // it will not sound: no voice started, nothing audible came, or it was dropped
    };
    // Which note-on: the count of NoteOnsSent() just after it was sent; 0 for none.
    std::uint64_t noteOn = 0;
    Kind kind = Kind::Waiting;
    // Sounded: the steady clock's time (std::chrono::steady_clock, CLOCK_MONOTONIC) in nanoseconds
    // at which the first audible sample leaves the output: the block's return to the output plus
    // the output's reported latency plus the sample's place in the block.
    std::int64_t steadyNs = 0;
};

// The game's sound device: a General MIDI output taking packed short messages (status byte in
// bits 0-7, data bytes in bits 8-15 and 16-23), and a player for the stored feedback sounds.
// Every call returns at once; failures are silent here (the implementation reports them itself).
class SoundOutput {
public:
    // How many of the most recently hinted or played programs an output keeps ready.
    static constexpr std::size_t READY_PROGRAMS = 3;

    virtual ~SoundOutput() = default;

    // Opens the MIDI output; called once, when the dialog initialises.
    virtual void Open() = 0;
    // Sends one packed short message; the note starts or stops when the call returns.
    virtual void ShortMsg(std::uint32_t message) = 0;
    // Closes the MIDI output; called once, when the dialog is destroyed.
    virtual void Close() = 0;
    // Starts stored sound 10000 or 10001 from its beginning, cutting off the one still playing.
    virtual void PlayFeedback(int soundId) = 0;
    // A hint, given whenever the question's or the keyboard's program changes: keep this program
    // ready so its next note starts without delay. The READY_PROGRAMS most recently hinted or played
    // programs are kept ready.
    virtual void PreloadProgram(std::int32_t /*program*/) {}
    // A hint, given right after the note-on of a note whose note-off follows `milliseconds` later:
    // the output may end the note then by its own clock, so it sounds exactly that long whenever the
    // note-off arrives. The note-off is sent all the same.
    virtual void NoteLength(std::uint8_t /*note*/, std::int32_t /*milliseconds*/) {}

    // What the output knows of its sound, read by the caller's thread without waiting: an output
    // that knows nothing says it plays none.
    virtual SoundStatus Status() const { return SoundStatus::None; }
    // The note-ons (velocity above 0) the output has taken to play so far; one it drops at once is
    // not counted.
    virtual std::uint64_t NoteOnsSent() const { return 0; }
    // What became of the latest note-on taken (its `noteOn` may still be an earlier one's while the
    // latest waits to be rendered).
    virtual NoteOnset LatestOnset() const { return {}; }
    // The same for the feedback sounds: how many were started so far, and when the latest one's
    // first sample leaves the output (`noteOn` counting feedback sounds).
    virtual std::uint64_t FeedbackSent() const { return 0; }
    virtual NoteOnset LatestFeedbackOnset() const { return {}; }
};
