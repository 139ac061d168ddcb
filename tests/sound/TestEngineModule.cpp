// A stand-in engine module for the loader's tests: with VELMORA_TEST_CURRENT_FACTORY it exports the
// sound factory the game looks for, without it only an older version's; with
// VELMORA_TEST_MIDI_FACTORY also the MIDI input's factory.
#include "MidiInput.h"
#include "RecordingSoundOutput.h"
#include "SoundEngine.h"

#ifdef VELMORA_TEST_CURRENT_FACTORY
extern "C" __attribute__((visibility("default"))) SoundOutput*
velmora_create_sound_engine_v2(const SoundEngineConfig& config)
#else
extern "C" __attribute__((visibility("default"))) SoundOutput*
velmora_create_sound_engine_v1(const SoundEngineConfig& config)
#endif
{
    auto* output = new RecordingSoundOutput;
    // The soundfont it was given comes back as the first preload hint's count of bytes.
    output->preloads.push_back(static_cast<std::int32_t>(config.soundfont.size()));
    return output;
}

#ifdef VELMORA_TEST_MIDI_FACTORY
// Opens nothing; the port it was asked for comes back as the error.
extern "C" __attribute__((visibility("default"))) MidiInput* velmora_open_midi_input_v1(const MidiInputConfig& config,
                                                                                        std::string& error)
{
    error = config.port;
    return nullptr;
}
#endif
