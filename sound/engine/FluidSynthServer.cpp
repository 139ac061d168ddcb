// The engine worker's hold on the sound server: starting the game's stream, noticing that the
// server went away, and finding it again once it is back.
#include "FluidSynthOutput.h"

bool FluidSynthOutput::StartPulseStream()
{
    PulseStream::Config config;
    config.rate = SAMPLE_RATE;
    config.bufferFrames = PULSE_BUFFER_FRAMES;
    config.requestFrames = PULSE_REQUEST_FRAMES;
    config.measureLatency = m_options.probe != nullptr;
    config.connectTimeoutMs = SERVER_TIMEOUT_MS;
    // Running before Start() returns: the stream may render as soon as it exists.
    m_driverRunning = true;
    if (!m_pulse.Start(config, &FluidSynthOutput::PulseCallback, this, &FluidSynthOutput::PulseLost)) {
        m_driverRunning = false;
        return false;
    }
    const PulseStream::Granted granted = m_pulse.Buffer();
    if (m_options.probe)
        m_options.probe->OutputStarted("pulseaudio", SAMPLE_RATE, granted.bufferFrames, granted.requestFrames);
    return true;
}

// On the stream's thread: only wakes the worker, which says it and stops the stream.
void FluidSynthOutput::PulseLost(void* data)
{
    static_cast<FluidSynthOutput*>(data)->m_workerWake.Post();
}

void FluidSynthOutput::WatchServer()
{
    if (!m_retry.Waiting() && m_pulse.Failed()) {
        Report(m_pulse.Loss() +
               ", the game goes on silently until it is back: start it again if it does not come back by itself "
               "(PulseAudio or PipeWire)");
        m_pulse.Stop();
        // Hushed while still marked running: Render() plays nothing on its own meanwhile.
        Hush();
        m_driverRunning = false;
        {
            std::lock_guard lock(m_mutex);
            m_driverName.clear();
        }
        m_retry.Begin(ServerRetry::Clock::now());
        return;
    }
    if (!m_retry.Due(ServerRetry::Clock::now()))
        return;
    // What was sent while there was no stream must not sound in the new one.
    m_restarted = true;
    if (!StartPulseStream()) {
        m_retry.Failed(ServerRetry::Clock::now());
        return;
    }
    m_retry.End();
    {
        std::lock_guard lock(m_mutex);
        m_driverName = "pulseaudio";
    }
    Report("the sound server answers now, the game has sound");
}
