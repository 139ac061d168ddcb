#include "Timbres.h"

#include <algorithm>

#include "PitchClass.h"

namespace {
constexpr std::int32_t PROGRAM_COUNT = 128;

std::size_t IndexOf(double unit, std::size_t count)
{
    const auto index = static_cast<std::size_t>(unit * static_cast<double>(count));
    return std::min(index, count - 1);
}
}  // namespace

std::vector<std::int32_t> ProgramsOkOnEveryNote(const CellOk& ok, std::span<const int> notes)
{
    std::vector<std::int32_t> programs;
    for (std::int32_t program = 0; program < PROGRAM_COUNT; ++program) {
        if (std::all_of(notes.begin(), notes.end(), [&](int note) { return ok(program, note); }))
            programs.push_back(program);
    }
    return programs;
}

std::vector<int> TrainerNotes(std::span<const int> pitchClasses)
{
    std::vector<int> notes;
    for (const int octave : TRAINER_OCTAVES) {
        for (const int pc : pitchClasses)
            notes.push_back(NoteOf(pc, octave));
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

TimbrePool::TimbrePool(std::vector<std::int32_t> allowed) : m_allowed(std::move(allowed))
{
    std::sort(m_allowed.begin(), m_allowed.end());
    m_allowed.erase(std::unique(m_allowed.begin(), m_allowed.end()), m_allowed.end());
    std::erase_if(m_allowed, [](std::int32_t p) { return p < 0 || p >= PROGRAM_COUNT; });
    if (m_allowed.empty())
        m_allowed.push_back(PIANO_PROGRAM);
}

TimbrePool TimbrePool::ForPitchClasses(const CellOk& ok, std::span<const int> pitchClasses)
{
    return TimbrePool(ProgramsOkOnEveryNote(ok, TrainerNotes(pitchClasses)));
}

std::int32_t TimbrePool::Draw(TimbreChoice choice, double unit) const
{
    if (choice == TimbreChoice::Piano)
        return PIANO_PROGRAM;
    return m_allowed[IndexOf(unit, m_allowed.size())];
}

std::optional<std::int32_t> TimbrePool::Untrained(std::span<const std::int32_t> trainedPrograms, double unit) const
{
    std::vector<std::int32_t> untrained;
    for (const std::int32_t p : m_allowed) {
        if (std::find(trainedPrograms.begin(), trainedPrograms.end(), p) == trainedPrograms.end())
            untrained.push_back(p);
    }
    if (untrained.empty())
        return std::nullopt;
    return untrained[IndexOf(unit, untrained.size())];
}
