#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Where the synthesizer takes each (program, note) from. With the default soundfont the pitch survey's
// table says which cells sound a wrong note, or none: such a cell is taken from the same program of
// the second soundfont where that one is ok, else from the nearest program of its General MIDI family
// that is ok there, else as it is (docs/pitch-survey.md). With any other soundfont every cell is
// taken as it is. FluidSynth-free; made on the worker, read on the audio thread.
class NoteSources {
public:
    enum class Soundfont : std::uint8_t { Main, Second };

    struct Source {
        Soundfont soundfont = Soundfont::Main;
        std::uint8_t program = 0;
        bool operator==(const Source&) const = default;
    };

    static constexpr int PROGRAMS = 128;
    static constexpr int NOTES = 128;

    // Every cell as it is.
    NoteSources();
    // The default soundfont's substitutions; `secondLoaded`: whether the second soundfont is there
    // to take cells from.
    static NoteSources FromPitchTable(bool secondLoaded);

    Source For(int program, int note) const { return m_sources[program & 0x7F][note & 0x7F]; }
    // The sources the program's notes come from, its own first, each once.
    std::vector<Source> SourcesOf(int program) const;
    // Whether any note of the program is taken from elsewhere.
    bool Substitutes(int program) const;

private:
    std::array<std::array<Source, NOTES>, PROGRAMS> m_sources;
};
