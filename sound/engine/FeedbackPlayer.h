#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "PcmSound.h"

// Plays the stored feedback sounds (MidiNotes.h), one at a time, by mixing them into an audio stream.
// Start() is called from one control thread (the UI), MixInto() from one audio thread; they share
// one atomic word, so the audio side never waits and never allocates.
class FeedbackPlayer {
public:
    FeedbackPlayer();

    // Starts stored sound 10000, 10001 or 10002 from its beginning, cutting off the one still playing.
    // Returns false (and changes nothing) for any other number.
    bool Start(int soundId);
    // Adds the next `frames` frames of the playing sound to the buffers (full scale = 1.0).
    // Returns whether a sound was playing during the block.
    bool MixInto(float* left, float* right, int frames);
    // Audio thread: the Start() the last MixInto() began from the block's first frame, counted from
    // 1; 0 when it began none.
    std::uint32_t StartedInBlock() const { return m_startedInBlock; }
    // Audio thread: ends the sound playing, and any started so far.
    void Stop();

private:
    static constexpr int NO_SOUND = -1;
    static constexpr int SOUND_COUNT = 3;
    static constexpr unsigned INDEX_BITS = 2;
    static constexpr std::uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
    static_assert(SOUND_COUNT <= 1 << INDEX_BITS);

    // By number, from SOUND_RIGHT_ANSWER on; made before any audio thread runs.
    std::array<std::optional<PcmSound>, SOUND_COUNT> m_sounds;
    // Start requests: a counter in the upper bits, the sound's index in the lowest INDEX_BITS.
    std::atomic<std::uint32_t> m_request{0};
    std::uint32_t m_requestCount = 0;  // control thread only

    // Audio thread only.
    std::uint32_t m_seenRequest = 0;
    int m_playing = NO_SOUND;
    int m_position = 0;
    std::uint32_t m_startedInBlock = 0;
};
