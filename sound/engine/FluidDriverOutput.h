#pragma once

#include <string>

#include "AudioOutput.h"

typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

// One of FluidSynth's own audio drivers ("alsa", "jack"), rendering through the note renderer.
class FluidDriverOutput final : public AudioOutput {
public:
    // ALSA runs 3 periods of 128 frames.
    static constexpr int PERIOD_FRAMES = 128;
    static constexpr int PERIODS = 3;

    // `deviceSetting`, when given, is set to `device` before the driver starts.
    FluidDriverOutput(std::string name, const AudioOutputSetup& setup, const char* deviceSetting = nullptr,
                      const char* device = nullptr);
    ~FluidDriverOutput() override;
    FluidDriverOutput(const FluidDriverOutput&) = delete;
    FluidDriverOutput& operator=(const FluidDriverOutput&) = delete;

    Started Start() override;
    void Stop() override;

private:
    static int Callback(void* self, int frames, int nfx, float* fx[], int nout, float* out[]);

    std::string m_name;
    const char* m_deviceSetting;
    const char* m_device;
    NoteRenderer& m_renderer;
    Synthesizer& m_synth;
    LatencyProbe* m_probe;
    fluid_audio_driver_t* m_driver = nullptr;
};
