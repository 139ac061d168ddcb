#include "MidiNotes.h"

#include "SoundOutput.h"

void TimedNote(SoundOutput& out, std::int32_t program, std::uint8_t note,
               const std::function<void(int milliseconds)>& wait)
{
    StartTimedNote(out, program, note);
    wait(TIMED_NOTE_MS);
    NoteStop(out, note);
}

void StartTimedNote(SoundOutput& out, std::int32_t program, std::uint8_t note)
{
    NoteStart(out, program, note);
    out.NoteLength(note, TIMED_NOTE_MS);
}

void NoteStart(SoundOutput& out, std::int32_t program, std::uint8_t note, std::uint8_t velocity)
{
    out.ShortMsg(MidiMessage::ProgramChange(program));
    out.ShortMsg(MidiMessage::NoteOn(note, velocity));
}

void NoteStop(SoundOutput& out, std::uint8_t note)
{
    out.ShortMsg(MidiMessage::NoteOff(note));
}

void StartFeedbackSound(SoundOutput& out, Verdict verdict)
{
    out.PlayFeedback(verdict == Verdict::Correct ? SOUND_RIGHT_ANSWER : SOUND_WRONG_ANSWER);
}
