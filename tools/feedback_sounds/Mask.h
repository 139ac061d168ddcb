#pragma once

#include "WaveFile.h"

// The masking sound between a practice session's trials: a cloud of short random tones over five
// octaves, every pitch class in each tenth of a second's neighbourhood, so that no one pitch stays
// in the ear from the last feedback to the next question (1 s).
StereoSamples MakeMask();
