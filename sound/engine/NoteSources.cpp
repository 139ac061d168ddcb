#include "NoteSources.h"

#include <algorithm>

#include "PitchTable.h"

namespace {

constexpr int FAMILY = 8;  // General MIDI groups its programs by eight
constexpr int OCTAVE_FIRST = 60;
constexpr int OCTAVE_LAST = 72;

bool Ok(int program, int note, PitchTable::Soundfont soundfont = PitchTable::Soundfont::Main)
{
    return PitchTable::ClassOf(program, note, soundfont) == PitchClass::Ok;
}

// The other programs of the family, nearest first (the lower one of two as near).
std::vector<int> Kin(int program)
{
    const int first = program / FAMILY * FAMILY;
    std::vector<int> kin;
    for (int distance = 1; distance < FAMILY; ++distance)
        for (int q : {program - distance, program + distance})
            if (q >= first && q < first + FAMILY)
                kin.push_back(q);
    return kin;
}

// The family's program to take the note from: the nearest ok on every note surveyed, else the nearest
// ok on the game's octave and on this note; -1 when none is. A program ok on only some notes would
// change the instrument from key to key.
int FamilySubstitute(int program, int note)
{
    const std::vector<int> kin = Kin(program);
    for (int q : kin)
        if (PitchTable::OkOnRange(q, PitchTable::FIRST_NOTE, PitchTable::LAST_NOTE))
            return q;
    for (int q : kin)
        if (PitchTable::OkOnRange(q, OCTAVE_FIRST, OCTAVE_LAST) && Ok(q, note))
            return q;
    return -1;
}

}  // namespace

NoteSources::NoteSources()
{
    for (int program = 0; program < PROGRAMS; ++program)
        m_sources[program].fill({Soundfont::Main, static_cast<std::uint8_t>(program)});
}

NoteSources NoteSources::FromPitchTable(bool secondLoaded)
{
    NoteSources sources;
    for (int program = 0; program < PROGRAMS; ++program) {
        for (int note = PitchTable::FIRST_NOTE; note <= PitchTable::LAST_NOTE; ++note) {
            const PitchClass kind = PitchTable::ClassOf(program, note);
            if (kind == PitchClass::Ok)
                continue;
            Source& source = sources.m_sources[program][note];
            if (secondLoaded && Ok(program, note, PitchTable::Soundfont::Second)) {
                source.soundfont = Soundfont::Second;
                continue;
            }
            // A program without a pitch (a drum, a noise) is left itself where the second one cannot
            // mend it: another instrument would not be the one chosen at all.
            if (kind == PitchClass::Pitchless || PitchTable::Pitchless(program))
                continue;
            if (const int q = FamilySubstitute(program, note); q >= 0)
                source.program = static_cast<std::uint8_t>(q);
        }
    }
    return sources;
}

std::vector<NoteSources::Source> NoteSources::SourcesOf(int program) const
{
    std::vector<Source> sources{{Soundfont::Main, static_cast<std::uint8_t>(program & 0x7F)}};
    for (const Source& source : m_sources[program & 0x7F])
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
    return sources;
}

bool NoteSources::Substitutes(int program) const
{
    return SourcesOf(program).size() > 1;
}
