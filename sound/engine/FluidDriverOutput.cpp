#include "FluidDriverOutput.h"

#include <fluidsynth.h>

#include "LatencyProbe.h"
#include "NoteRenderer.h"
#include "Synthesizer.h"

namespace {

bool SetInt(fluid_settings_t* settings, const char* name, int value)
{
    return fluid_settings_setint(settings, name, value) == FLUID_OK;
}

bool SetStr(fluid_settings_t* settings, const char* name, const std::string& value)
{
    return fluid_settings_setstr(settings, name, value.c_str()) == FLUID_OK;
}

}  // namespace

FluidDriverOutput::FluidDriverOutput(std::string name, const AudioOutputSetup& setup, const char* deviceSetting,
                                     const char* device)
    : m_name(std::move(name)),
      m_deviceSetting(deviceSetting),
      m_device(device),
      m_renderer(setup.renderer),
      m_synth(setup.synth),
      m_probe(setup.probe)
{
}

FluidDriverOutput::~FluidDriverOutput()
{
    Stop();
}

AudioOutput::Started FluidDriverOutput::Start()
{
    fluid_settings_t* settings = m_synth.Settings();
    const bool set = settings && SetStr(settings, "audio.driver", m_name) &&
                     (!m_deviceSetting || SetStr(settings, m_deviceSetting, m_device)) &&
                     SetInt(settings, "audio.period-size", PERIOD_FRAMES) && SetInt(settings, "audio.periods", PERIODS);
    if (!set)
        return Started::Failed;
    m_driver = new_fluid_audio_driver2(settings, &FluidDriverOutput::Callback, this);
    if (!m_driver)
        return Started::Failed;
    if (m_probe)
        m_probe->OutputStarted(m_name, Synthesizer::SAMPLE_RATE, PERIODS * PERIOD_FRAMES, PERIOD_FRAMES);
    return Started::Playing;
}

void FluidDriverOutput::Stop()
{
    delete_fluid_audio_driver(m_driver);
    m_driver = nullptr;
}

int FluidDriverOutput::Callback(void* self, int frames, int, float*[], int nout, float* out[])
{
    if (nout < 2)
        return FLUID_FAILED;
    static_cast<FluidDriverOutput*>(self)->m_renderer.Render(frames, out[0], out[1]);
    return FLUID_OK;
}
