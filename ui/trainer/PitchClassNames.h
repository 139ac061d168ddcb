#pragma once

#include <QString>

// The name of a pitch class (0 = C … 11 = B), in no octave: the trainer's questions and answers
// are pitch classes.
QString PitchClassName(int pitchClass);
