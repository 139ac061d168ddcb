#pragma once

#include <cstdint>
#include <functional>

#include "ShortMessage.h"
#include "Verdict.h"

class SoundOutput;

// The three short messages the game sends, all on MIDI channel 1, packed.
namespace MidiMessage {
constexpr std::uint32_t ProgramChange(std::int32_t program)
{
    return ShortMessage{ShortMessage::Kind::ProgramChange, 0, program, 0}.Packed();
}
constexpr std::uint8_t MAX_VELOCITY = 127;
constexpr std::uint32_t NoteOn(std::uint8_t note, std::uint8_t velocity = MAX_VELOCITY)
{
    return ShortMessage{ShortMessage::Kind::NoteOn, 0, note, velocity}.Packed();
}
// A note ends with a note-on at velocity 0.
constexpr std::uint32_t NoteOff(std::uint8_t note)
{
    return ShortMessage{ShortMessage::Kind::NoteOff, 0, note, 0}.Packed();
}
}  // namespace MidiMessage

// The stored feedback sounds: the chime, the buzzer, and the masking sound a practice session plays
// between its trials.
constexpr int SOUND_RIGHT_ANSWER = 10000;
constexpr int SOUND_WRONG_ANSWER = 10001;
constexpr int SOUND_MASKING = 10002;

// Length of the question note in milliseconds.
constexpr int TIMED_NOTE_MS = 1000;

// Program change, note on at velocity 127 (with the hint that it lasts 1000 ms), wait(1000), note off.
// The caller supplies the wait.
void TimedNote(SoundOutput& out, std::int32_t program, std::uint8_t note,
               const std::function<void(int milliseconds)>& wait);
// Program change, note on at velocity 127 with the hint that it lasts 1000 ms; the caller stops it.
void StartTimedNote(SoundOutput& out, std::int32_t program, std::uint8_t note);
// Program change, note on (at velocity 127 unless told).
void NoteStart(SoundOutput& out, std::int32_t program, std::uint8_t note,
               std::uint8_t velocity = MidiMessage::MAX_VELOCITY);
// Note on at velocity 0.
void NoteStop(SoundOutput& out, std::uint8_t note);
// The chime for a right answer, the buzzer for either wrong one.
void StartFeedbackSound(SoundOutput& out, Verdict verdict);
