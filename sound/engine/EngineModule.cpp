#include <type_traits>

#include "FluidSynthOutput.h"
#include "MidiInput.h"
#include "OpenMidiInput.h"
#include "SoundEngine.h"

extern "C" __attribute__((visibility("default"))) SoundOutput*
velmora_create_sound_engine_v2(const SoundEngineConfig& config)
{
    FluidSynthOutput::Options options;
    options.soundfont = config.soundfont;
    options.probe = config.probe;
    return new FluidSynthOutput(std::move(options));
}

extern "C" __attribute__((visibility("default"))) MidiInput* velmora_open_midi_input_v1(const MidiInputConfig& config,
                                                                                        std::string& error)
{
    return OpenMidiInput(config, error).release();
}

static_assert(std::is_same_v<decltype(&velmora_create_sound_engine_v2), SoundEngineFactory>);
static_assert(std::is_same_v<decltype(&velmora_open_midi_input_v1), MidiInputFactory>);
