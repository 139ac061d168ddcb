#pragma once

#include <string>
#include <vector>

#include "MidiInput.h"
#include "SoundEngine.h"

// The engine module's file name, looked for in each folder in turn.
inline constexpr const char* SOUND_ENGINE_FILE = "velmora-engine.so";

struct SoundEngineLoad {
    // The module's factories; none when the module could not be had.
    SoundEngineFactory factory = nullptr;
    MidiInputFactory midiFactory = nullptr;
    // Why not, in one line naming the cause and the fix; empty on success.
    std::string error;
};

// Loads the first engine module found in `folders` (kept loaded until the process ends).
SoundEngineLoad LoadSoundEngine(const std::vector<std::string>& folders);
