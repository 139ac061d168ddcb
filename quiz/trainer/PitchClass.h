#pragma once

#include <array>
#include <cstdint>

// The trainer names pitch classes, not notes: 0 = C, 1 = C♯ … 11 = B, in every octave.
constexpr int PITCH_CLASS_COUNT = 12;
constexpr int C = 0;
constexpr int F_SHARP = 6;

// The octaves a trainer question is drawn from (scientific pitch notation: C4 = MIDI note 60).
constexpr std::array<int, 3> TRAINER_OCTAVES = {3, 4, 5};

// A note's pitch class: both C keys of the keyboard picture (60 and 72) mean C.
constexpr int PitchClassOfNote(int note)
{
    return ((note % PITCH_CLASS_COUNT) + PITCH_CLASS_COUNT) % PITCH_CLASS_COUNT;
}

// The MIDI note of a pitch class in an octave: NoteOf(C, 4) == 60.
constexpr int NoteOf(int pitchClass, int octave)
{
    return (octave + 1) * PITCH_CLASS_COUNT + pitchClass;
}

constexpr int OctaveOfNote(int note)
{
    return note / PITCH_CLASS_COUNT - 1;
}
