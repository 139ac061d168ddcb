#pragma once

#include <cstdint>
#include <functional>

#include "Verdict.h"

class SoundOutput;

// Packing of the three short messages the game sends, all on MIDI channel 1.
namespace MidiMessage {
constexpr std::uint32_t ProgramChange(std::int32_t program)
{
    return static_cast<std::uint32_t>(program & 0x7F) * 256u + 0xC0u;
}
constexpr std::uint8_t MAX_VELOCITY = 127;
constexpr std::uint32_t NoteOn(std::uint8_t note, std::uint8_t velocity = MAX_VELOCITY)
{
    return 0x90u + static_cast<std::uint32_t>(note & 0x7F) * 256u +
           static_cast<std::uint32_t>(velocity & 0x7F) * 65536u;
}
// A note ends with a note-on at velocity 0.
constexpr std::uint32_t NoteOff(std::uint8_t note)
{
    return 0x90u + static_cast<std::uint32_t>(note & 0x7F) * 256u;
}
}  // namespace MidiMessage

// The stored feedback sounds.
constexpr int SOUND_RIGHT_ANSWER = 10000;
constexpr int SOUND_WRONG_ANSWER = 10001;

// Length of the question note in milliseconds.
constexpr int TIMED_NOTE_MS = 1000;

// Program change, note on at velocity 127 (with the hint that it lasts 1000 ms), wait(1000), note off.
// The caller supplies the wait.
void TimedNote(SoundOutput& out, std::int32_t program, std::uint8_t note,
               const std::function<void(int milliseconds)>& wait);
// Program change, note on (at velocity 127 unless told).
void NoteStart(SoundOutput& out, std::int32_t program, std::uint8_t note,
               std::uint8_t velocity = MidiMessage::MAX_VELOCITY);
// Note on at velocity 0.
void NoteStop(SoundOutput& out, std::uint8_t note);
// The chime for a right answer, the buzzer for either wrong one.
void StartFeedbackSound(SoundOutput& out, Verdict verdict);
