#include "SurveyedCells.h"

#include "PitchTable.h"

bool SurveyedOk(std::int32_t program, int note)
{
    return PitchTable::ClassOf(program, note) == PitchClass::Ok;
}
