#pragma once

#include <cstddef>
#include <cstdint>

// The game's sound device: a General MIDI output taking packed short messages (status byte in
// bits 0-7, data bytes in bits 8-15 and 16-23), and a player for the two stored feedback sounds.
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
};
