#pragma once

#include <cstdint>

// The pitch survey's tables as the build embeds them (EmbedPitchTables.cmake): one letter per
// (program, note) cell over notes 48-83, program after program. Read through PitchTable.
namespace PitchTableData {
extern const std::uint64_t MAIN_BYTES;
extern const std::uint64_t SECOND_BYTES;
extern const char MAIN_CELLS[];
extern const char SECOND_CELLS[];
}  // namespace PitchTableData
