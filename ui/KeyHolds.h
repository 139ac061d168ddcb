#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "QuizState.h"

// Who holds which note down: the pointer on the picture, the letter keys and a MIDI keyboard. Every
// press is one hold of its note, and the note stops when its last hold ends, so a note that two of
// them play sounds until both have let go. It only keeps count; the dialog sounds the notes.
class KeyHolds {
public:
    static constexpr std::size_t NOTE_COUNT = 128;

    // What the end of one hold did.
    enum class Ending {
        NotHeld,    // the note was not held: nothing to do
        StillHeld,  // another press still holds it
        Last,       // it was the last hold: the note stops
    };

    // One more hold of `note`; false (nothing held) for a note outside MIDI's range.
    bool Press(std::uint8_t note);
    Ending Release(std::uint8_t note);
    // Every note held at least once.
    std::vector<std::uint8_t> HeldNotes() const;

    // The pointer holds one note at most, from its press on a key to the end of its hold.
    void PointerPressed(std::uint8_t note);
    // The note the pointer held, or NO_NOTE; afterwards it holds none.
    std::uint8_t TakePointerNote();

    // The letter keys, by the index (0 to 12) of the picture's key they play. A window system
    // without detectable auto-repeat sends each repeat as a release and a press at the same moment,
    // so a release only counts once it has settled with no press behind it.
    //
    // Whether a press of letter `key` at `time` starts a note: not an auto-repeat (marked as one,
    // or at the moment of its letter's unsettled release) nor a letter whose note still sounds. It
    // takes back the letter's unsettled release unless the press is marked as a repeat.
    bool LetterStarts(int key, std::uint64_t time, bool autoRepeat);
    void LetterPressed(int key, std::uint8_t note);
    void LetterReleased(int key, std::uint64_t time);
    // The settling of the letter's release: the note it ends, or NO_NOTE when a press took the
    // release back or the letter holds no note.
    std::uint8_t LetterReleaseSettled(int key);
    // Every letter's hold ends at once, their unsettled releases too: the notes they held.
    std::vector<std::uint8_t> TakeLetterNotes();

    // A MIDI keyboard's keys: each note counts as held once, however often it is struck.
    enum class MidiPress {
        OutOfRange,
        First,  // a new hold
        Again,  // struck again while held: it sounds anew, but still takes one release
    };
    MidiPress MidiDown(std::uint8_t note);
    // Whether the MIDI keyboard held `note`; it holds it no longer.
    bool MidiUp(std::uint8_t note);
    std::vector<std::uint8_t> TakeMidiNotes();

private:
    std::array<std::uint8_t, NOTE_COUNT> m_holds{};
    std::uint8_t m_pointerNote = NO_NOTE;
    std::array<std::uint8_t, QuizState::KEY_COUNT> m_letterNotes = [] {
        std::array<std::uint8_t, QuizState::KEY_COUNT> none{};
        none.fill(NO_NOTE);
        return none;
    }();
    std::array<bool, QuizState::KEY_COUNT> m_letterReleasePending{};
    // The window system's time of each letter's last release.
    std::array<std::uint64_t, QuizState::KEY_COUNT> m_letterReleaseTimes{};
    std::array<bool, NOTE_COUNT> m_midiHeld{};
};
