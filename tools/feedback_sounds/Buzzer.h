#pragma once

#include "WaveFile.h"

// The wrong-answer buzzer: a harsh 102.4 Hz buzz sounded twice, short then long (0.549 s).
StereoSamples MakeBuzzer();
