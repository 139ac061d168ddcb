#include "PipeWireOutput.h"

#include <chrono>
#include <thread>

#include "LatencyProbe.h"
#include "NoteRenderer.h"
#include "ServerStreamLines.h"
#include "Synthesizer.h"
#include "WorkerWake.h"

PipeWireOutput::PipeWireOutput(const AudioOutputSetup& setup)
    : m_renderer(setup.renderer),
      m_probe(setup.probe),
      m_wake(setup.wake)
{
}

AudioOutput::Started PipeWireOutput::Start()
{
    PipeWireStream::Config config;
    config.rate = Synthesizer::SAMPLE_RATE;
    config.periodFrames = PERIOD_FRAMES;
    config.connectTimeoutMs = SERVER_TIMEOUT_MS;
    // The onsets the dialog reads include the output's latency, so it is measured in every game.
    config.measureLatency = true;
    if (!m_stream.Start(config, &PipeWireOutput::Fill, this, &PipeWireOutput::Lost))
        return m_stream.TimedOut() ? Started::Unanswered : Started::Failed;
    if (m_probe)
        m_probe->OutputStarted("pipewire", Synthesizer::SAMPLE_RATE, GrantedPeriod(), PERIOD_FRAMES);
    return Started::Playing;
}

// For the latency log: the graph's quantum shows only in what the stream is asked for once it runs
// (its first cycles ask for more, to fill the resampler), within a few milliseconds where it is
// linked to a sink; the period asked for where not.
int PipeWireOutput::GrantedPeriod() const
{
    using namespace std::chrono_literals;
    constexpr int SETTLED_CYCLES = 8;
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (m_stream.Cycles() < SETTLED_CYCLES && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    return m_stream.Period() > 0 ? m_stream.Period() : PERIOD_FRAMES;
}

void PipeWireOutput::Stop()
{
    m_stream.Stop();
}

std::string PipeWireOutput::Loss() const
{
    if (!m_stream.Failed())
        return {};
    return LostStreamLine(m_stream.Loss(), "PipeWire");
}

std::string PipeWireOutput::Unanswered() const
{
    return UnansweredServerLine(SERVER_TIMEOUT_MS, "PipeWire");
}

bool PipeWireOutput::Fill(void* self, int frames, float* left, float* right)
{
    auto* output = static_cast<PipeWireOutput*>(self);
    return output->m_renderer.Render(frames, left, right, output->m_stream.ReportedLatencyUs(),
                                     output->m_stream.LaterFrames());
}

// On the stream's loop thread: only passes it on, to the worker, which says it and stops the stream.
void PipeWireOutput::Lost(void* self)
{
    static_cast<PipeWireOutput*>(self)->m_wake.Post();
}
