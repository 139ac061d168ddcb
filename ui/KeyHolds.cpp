/*
 * Counts the holds on each note and remembers which input source made them. The per-note counts
 * decide when a note stops; the pointer, letter and MIDI records only say which notes a source has
 * down. The two are not linked here: taking a note out of a source's record leaves its count as it
 * is until Release() is called for it.
 */
#include "KeyHolds.h"

#include <utility>

namespace {

std::size_t Index(int key)
{
    return static_cast<std::size_t>(key);
}

}  // namespace

bool KeyHolds::Press(std::uint8_t note)
{
    if (note >= NOTE_COUNT)
        return false;
    // The count stays at 255 instead of wrapping to 0, which Release() would read as not held.
    if (m_holds[note] < UINT8_MAX)
        ++m_holds[note];
    return true;
}

KeyHolds::Ending KeyHolds::Release(std::uint8_t note)
{
    if (note >= NOTE_COUNT || m_holds[note] == 0)
        return Ending::NotHeld;
    return --m_holds[note] == 0 ? Ending::Last : Ending::StillHeld;
}

std::vector<std::uint8_t> KeyHolds::HeldNotes() const
{
    std::vector<std::uint8_t> notes;
    for (std::size_t note = 0; note < NOTE_COUNT; ++note) {
        if (m_holds[note])
            notes.push_back(static_cast<std::uint8_t>(note));
    }
    return notes;
}

void KeyHolds::PointerPressed(std::uint8_t note)
{
    m_pointerNote = note;
}

std::uint8_t KeyHolds::TakePointerNote()
{
    return std::exchange(m_pointerNote, NO_NOTE);
}

bool KeyHolds::LetterStarts(int key, std::uint64_t time, bool autoRepeat)
{
    const auto i = Index(key);
    // With a release pending from time 500, a press at 500 is a repeat; one at 520 is not, yet it
    // still starts nothing while the letter's note is recorded.
    const bool repeat =
        autoRepeat || (std::exchange(m_letterReleasePending[i], false) && time == m_letterReleaseTimes[i]);
    return !repeat && m_letterNotes[i] == NO_NOTE;
}

void KeyHolds::LetterPressed(int key, std::uint8_t note)
{
    m_letterNotes[Index(key)] = note;
}

void KeyHolds::LetterReleased(int key, std::uint64_t time)
{
    m_letterReleasePending[Index(key)] = true;
    m_letterReleaseTimes[Index(key)] = time;
}

std::uint8_t KeyHolds::LetterReleaseSettled(int key)
{
    const auto i = Index(key);
    if (!std::exchange(m_letterReleasePending[i], false))
        return NO_NOTE;
    return std::exchange(m_letterNotes[i], NO_NOTE);
}

std::vector<std::uint8_t> KeyHolds::TakeLetterNotes()
{
    // Settlings still to come then find nothing pending and return NO_NOTE.
    m_letterReleasePending.fill(false);
    std::vector<std::uint8_t> notes;
    // Two letters on one note give it twice, once for each hold.
    for (auto& note : m_letterNotes) {
        if (note != NO_NOTE)
            notes.push_back(std::exchange(note, NO_NOTE));
    }
    return notes;
}

KeyHolds::MidiPress KeyHolds::MidiDown(std::uint8_t note)
{
    if (note >= NOTE_COUNT)
        return MidiPress::OutOfRange;
    return std::exchange(m_midiHeld[note], true) ? MidiPress::Again : MidiPress::First;
}

bool KeyHolds::MidiUp(std::uint8_t note)
{
    return note < NOTE_COUNT && std::exchange(m_midiHeld[note], false);
}

std::vector<std::uint8_t> KeyHolds::TakeMidiNotes()
{
    std::vector<std::uint8_t> notes;
    for (std::size_t note = 0; note < NOTE_COUNT; ++note) {
        if (std::exchange(m_midiHeld[note], false))
            notes.push_back(static_cast<std::uint8_t>(note));
    }
    return notes;
}
