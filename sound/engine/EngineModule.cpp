#include "FluidSynthOutput.h"
#include "SoundEngine.h"

extern "C" __attribute__((visibility("default"))) CSoundOutput*
velmora_create_sound_engine_v1(const SoundEngineConfig& config)
{
    CFluidSynthOutput::Options options;
    options.soundfont = config.soundfont;
    options.probe = config.probe;
    return new CFluidSynthOutput(std::move(options));
}
