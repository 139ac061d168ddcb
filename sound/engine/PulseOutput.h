#pragma once

#include "AudioOutput.h"
#include "PulseStream.h"

// The game's own stream on the sound server (PulseAudio or PipeWire's PulseAudio service). It
// sleeps once nothing has sounded for a while; a note wakes it at once. A server that goes away is
// noticed on the stream's thread, which only wakes the worker.
class PulseOutput final : public AudioOutput {
public:
    // The stream holds at most 441 frames (10 ms, sink latency included) and asks for blocks of 110
    // frames (2.5 ms). The server gives the sink (441 - 2 * 110) / 2 frames of latency and asks once
    // that much has been played: with a block of at most a quarter of the buffer every request is one
    // block, so a note waits at most one block; with 128 it asked for 1.5 blocks every 4.2 ms. Much
    // smaller blocks mean more round trips to the server and gave underruns on a busy 2-core machine.
    static constexpr int BUFFER_FRAMES = 441;
    static constexpr int REQUEST_FRAMES = 110;
    // How long the sound server has to answer before the game goes on without it (and tries again).
    static constexpr int SERVER_TIMEOUT_MS = 2000;

    explicit PulseOutput(const AudioOutputSetup& setup);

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
    bool Realtime() const { return m_stream.Realtime(); }
    int Underruns() const { return m_stream.Underruns(); }
    PulseStream::Granted Buffer() const { return m_stream.Buffer(); }

private:
    static bool Fill(void* self, int frames, float* left, float* right);
    static void Lost(void* self);

    NoteRenderer& m_renderer;
    LatencyProbe* m_probe;
    WorkerWake& m_wake;
    PulseStream m_stream;
};
