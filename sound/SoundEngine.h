#pragma once

#include <string>

class LatencyProbe;
class SoundOutput;

// What the game hands the sound engine when it makes it.
struct SoundEngineConfig {
    // The --soundfont FILE option as given on the command line, as bytes; empty when not given.
    std::string soundfont;
    // Where the notes' timing is recorded; none unless the latency log was asked for.
    LatencyProbe* probe = nullptr;
};

// The one symbol the engine module exports: makes the engine, not yet opened, for the caller to own.
// The version in its name changes with this header, so a module of another version is refused as
// missing the symbol instead of being called with the wrong layout.
using SoundEngineFactory = SoundOutput* (*)(const SoundEngineConfig& config);
inline constexpr const char* SOUND_ENGINE_FACTORY = "velmora_create_sound_engine_v2";
