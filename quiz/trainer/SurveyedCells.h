#pragma once

#include <cstdint>

// The pitch survey's table as the trainer's CellOk: a cell is ok where the default soundfont itself
// sounds the asked note at its pitch. A cell the engine mends from elsewhere is not: its instrument
// is not the one drawn.
bool SurveyedOk(std::int32_t program, int note);
