#pragma once

#include "WaveFile.h"

// The right-answer chime: two struck electronic tones, E7 then C7, and a ringing tail (1.802 s).
StereoSamples MakeChime();
