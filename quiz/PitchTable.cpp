#include "PitchTable.h"

#include "PitchTableData.h"

namespace {

constexpr int NOTES = PitchTable::LAST_NOTE - PitchTable::FIRST_NOTE + 1;
constexpr int OCTAVE_FIRST = 60;
constexpr int OCTAVE_LAST = 72;

PitchClass FromLetter(char letter)
{
    switch (letter) {
    case 'f':
        return PitchClass::Off;
    case 'w':
        return PitchClass::Wrong;
    case 'p':
        return PitchClass::Pitchless;
    case 's':
        return PitchClass::Silent;
    default:
        return PitchClass::Ok;
    }
}

}  // namespace

std::uint64_t PitchTable::Bytes(Soundfont soundfont)
{
    return soundfont == Soundfont::Main ? PitchTableData::MAIN_BYTES : PitchTableData::SECOND_BYTES;
}

PitchClass PitchTable::ClassOf(int program, int note, Soundfont soundfont)
{
    if (program < 0 || program >= PROGRAMS || note < FIRST_NOTE || note > LAST_NOTE)
        return PitchClass::Ok;
    const char* cells = soundfont == Soundfont::Main ? PitchTableData::MAIN_CELLS : PitchTableData::SECOND_CELLS;
    return FromLetter(cells[program * NOTES + (note - FIRST_NOTE)]);
}

bool PitchTable::OkOnRange(int program, int first, int last, Soundfont soundfont)
{
    for (int note = first; note <= last; ++note)
        if (ClassOf(program, note, soundfont) != PitchClass::Ok)
            return false;
    return true;
}

std::vector<int> PitchTable::ProgramsOkOn(int first, int last, Soundfont soundfont)
{
    std::vector<int> programs;
    for (int program = 0; program < PROGRAMS; ++program)
        if (OkOnRange(program, first, last, soundfont))
            programs.push_back(program);
    return programs;
}

bool PitchTable::Pitchless(int program)
{
    int pitchless = 0;
    for (int note = OCTAVE_FIRST; note <= OCTAVE_LAST; ++note)
        pitchless += ClassOf(program, note) == PitchClass::Pitchless ? 1 : 0;
    return 2 * pitchless > OCTAVE_LAST - OCTAVE_FIRST + 1;
}
