#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The instruments the trainer's questions are played on.
enum class TimbreChoice : std::uint8_t {
    Piano,   // every question on the piano, as the studies trained
    Varied,  // each question on a program drawn from those that sound every note asked right
};

constexpr std::int32_t PIANO_PROGRAM = 0;

// Whether a program sounds a note at its pitch (the pitch table's `ok`): the table is plugged in
// here, so this file knows nothing of how it is measured.
using CellOk = std::function<bool(std::int32_t program, int note)>;

// The programs of 0–127 that are ok on every one of `notes`.
std::vector<std::int32_t> ProgramsOkOnEveryNote(const CellOk& ok, std::span<const int> notes);

// The trainer's notes for the pitch classes in play: each in octaves 3, 4 and 5.
std::vector<int> TrainerNotes(std::span<const int> pitchClasses);

// The programs a varied trainer may draw from, and the test's untrained timbre. Without a pitch
// table it holds the piano alone.
class TimbrePool {
public:
    explicit TimbrePool(std::vector<std::int32_t> allowed = {PIANO_PROGRAM});
    // The programs ok on every note the trainer asks of `pitchClasses` (TrainerNotes).
    static TimbrePool ForPitchClasses(const CellOk& ok, std::span<const int> pitchClasses);

    const std::vector<std::int32_t>& Allowed() const { return m_allowed; }
    // The program of one question; `unit` in [0, 1) picks among the allowed ones when varied.
    std::int32_t Draw(TimbreChoice choice, double unit) const;
    // A test's program: one of the allowed programs no training trial was played on, picked by
    // `unit`; none when every allowed program has been trained on.
    std::optional<std::int32_t> Untrained(std::span<const std::int32_t> trainedPrograms, double unit) const;

private:
    std::vector<std::int32_t> m_allowed;  // never empty
};
