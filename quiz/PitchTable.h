#pragma once

#include <cstdint>
#include <vector>

// What the pitch survey measured of each (program, note) cell of the game's soundfonts
// (res/pitch/*.tsv, docs/pitch-survey.md): the default one (FluidR3_GM) and the small second one
// the engine mends some cells from (TimGM6mb).
enum class PitchClass {
    Ok,         // the asked note, within 25 cents, at its octave
    Off,        // the right semitone, more than 25 cents away
    Wrong,      // another note or octave
    Pitchless,  // no definite pitch
    Silent,
};

namespace PitchTable {
constexpr int FIRST_NOTE = 48;
constexpr int LAST_NOTE = 83;
constexpr int PROGRAMS = 128;

enum class Soundfont { Main, Second };

// The size in bytes of the file the table was measured on: another file is another soundfont.
std::uint64_t Bytes(Soundfont soundfont);
// The class of a cell; a note outside the notes surveyed is Ok, since nothing is known against it.
PitchClass ClassOf(int program, int note, Soundfont soundfont = Soundfont::Main);
// Whether every note from `first` to `last` of the program is Ok.
bool OkOnRange(int program, int first, int last, Soundfont soundfont = Soundfont::Main);
// The programs Ok on every note from `first` to `last`, in ascending order.
std::vector<int> ProgramsOkOn(int first, int last, Soundfont soundfont = Soundfont::Main);
// Whether the program has no definite pitch on most notes of the game's octave (60-72).
bool Pitchless(int program);
}  // namespace PitchTable
