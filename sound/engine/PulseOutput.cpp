#include "PulseOutput.h"

#include "LatencyProbe.h"
#include "NoteRenderer.h"
#include "ServerStreamLines.h"
#include "Synthesizer.h"
#include "WorkerWake.h"

PulseOutput::PulseOutput(const AudioOutputSetup& setup)
    : m_renderer(setup.renderer),
      m_probe(setup.probe),
      m_wake(setup.wake)
{
}

AudioOutput::Started PulseOutput::Start()
{
    PulseStream::Config config;
    config.rate = Synthesizer::SAMPLE_RATE;
    config.bufferFrames = BUFFER_FRAMES;
    config.requestFrames = REQUEST_FRAMES;
    // The onsets the dialog reads include the output's latency, so it is measured in every game.
    config.measureLatency = true;
    config.connectTimeoutMs = SERVER_TIMEOUT_MS;
    if (!m_stream.Start(config, &PulseOutput::Fill, this, &PulseOutput::Lost))
        return m_stream.TimedOut() ? Started::Unanswered : Started::Failed;
    const PulseStream::Granted granted = m_stream.Buffer();
    if (m_probe)
        m_probe->OutputStarted("pulseaudio", Synthesizer::SAMPLE_RATE, granted.bufferFrames, granted.requestFrames);
    return Started::Playing;
}

void PulseOutput::Stop()
{
    m_stream.Stop();
}

std::string PulseOutput::Loss() const
{
    if (!m_stream.Failed())
        return {};
    return LostStreamLine(m_stream.Loss(), "PulseAudio or PipeWire");
}

std::string PulseOutput::Unanswered() const
{
    return UnansweredServerLine(SERVER_TIMEOUT_MS, "PulseAudio or PipeWire");
}

bool PulseOutput::Fill(void* self, int frames, float* left, float* right)
{
    auto* output = static_cast<PulseOutput*>(self);
    return output->m_renderer.Render(frames, left, right, output->m_stream.ReportedLatencyUs(),
                                     output->m_stream.LaterFrames());
}

// On the stream's thread: only passes it on, to the worker, which says it and stops the stream.
void PulseOutput::Lost(void* self)
{
    static_cast<PulseOutput*>(self)->m_wake.Post();
}
