#pragma once

#include "AudioOutput.h"
#include "PipeWireStream.h"

// The game's own stream on a PipeWire daemon, tried before the PulseAudio one: through
// pipewire-pulse a stream is held to that service's minimum period (256 frames at 48 kHz), which
// triples the latency. It keeps the PulseAudio output's contract: it sleeps once nothing has
// sounded for a while, a note wakes it at once, and a daemon that goes away is noticed on the
// stream's thread, which only wakes the worker. Where no daemon answers at all it fails quietly
// and the next output plays.
class PipeWireOutput final : public AudioOutput {
public:
    // The quantum asked for: 128 frames (2.9 ms at 44.1 kHz; the graph, at 48 kHz, makes it 139).
    static constexpr int PERIOD_FRAMES = 128;
    static constexpr int SERVER_TIMEOUT_MS = 2000;

    explicit PipeWireOutput(const AudioOutputSetup& setup);

    Started Start() override;
    void Stop() override;
    void Wake() override { m_stream.Wake(); }
    void CancelStart() override { m_stream.CancelStart(); }
    std::string Loss() const override;
    std::string Failure() const override { return m_stream.Error(); }
    std::string Unanswered() const override;
    bool WaitsForServer() const override { return true; }
    std::int64_t LatencyUs() const override { return m_stream.ReportedLatencyUs(); }

    // The stream's figures, for measurements.
    bool Asleep() const { return m_stream.Asleep(); }
    int Period() const { return m_stream.Period(); }
    int Underruns() const { return m_stream.Underruns(); }

private:
    static bool Fill(void* self, int frames, float* left, float* right);
    static void Lost(void* self);
    int GrantedPeriod() const;

    NoteRenderer& m_renderer;
    LatencyProbe* m_probe;
    WorkerWake& m_wake;
    PipeWireStream m_stream;
};
