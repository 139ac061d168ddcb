#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class StreamWake;
struct pa_context;
struct pa_stream;

// What runs on a playback stream's own thread (libpulse's main loop) once it is connected: filling
// the stream from the render function, sleeping (corked, its buffered silence dropped) and waking,
// the underruns and latency reports, and recording that the server went away. It never allocates
// and never blocks; PulseStream makes the stream and ends it.
class PulsePlayback {
public:
    // Renders `frames` frames into the two buffers (full scale 1.0) and returns whether the stream
    // should stay awake; false lets it sleep until the next wake-up. Called on the stream's thread.
    using RenderFunction = bool (*)(void* context, int frames, float* left, float* right);
    // Called once on the stream's thread when the server goes away; must not block, lock or allocate.
    using LostFunction = void (*)(void* context);

    // The largest block rendered at once, in frames.
    static constexpr int CHUNK_FRAMES = 512;
    // Two float channels, interleaved.
    static constexpr std::size_t FRAME_BYTES = 2 * sizeof(float);

    explicit PulsePlayback(StreamWake& wake);

    // Before a start: what to render with, and the figures of a new stream.
    void Begin(int requestFrames, bool measureLatency, RenderFunction render, LostFunction lost, void* context);
    // The context and stream it plays through, once made (with the main loop's lock held); the
    // stream's write and underflow callbacks come here.
    void Attach(pa_context* context);
    void Attach(pa_stream* stream);
    // The stream's state callback: it is ready to play.
    void Ready();
    bool IsReady() const { return m_ready; }
    // With the main loop's lock held, before the stream is ended: nothing is recorded as lost after
    // this, nothing resumes, and the stream's callbacks are gone.
    void Stopping();
    // With the lock held, once the stream and context are gone.
    void Ended();

    // Any thread, never blocks: wakes a sleeping stream, unless the server went away.
    void Wake();
    // The stream's thread, on a wake-up: renders a whole buffer at once if it slept.
    void Resume();
    // Only records what went wrong (a literal) and libpulse's error code, then calls the lost
    // function; wording it may allocate and is left to Loss().
    void Lost(const char* what);

    bool Failed() const { return m_failed.load(); }
    std::string Loss() const;
    bool Realtime() const { return m_realtime.load(); }
    int Underruns() const { return m_underruns.load(); }
    std::int64_t ReportedLatencyUs() const { return m_latencyUs.load(std::memory_order_relaxed); }
    // The stream's thread, while it renders a block: the frames of this write from the block's start
    // on, which the latency (taken once a write was done) counts as buffered before the next one.
    int LaterFrames() const { return m_laterFrames; }

private:
    // SCHED_FIFO priority of the stream's thread: the lowest band, below the sound server's own
    // threads (PulseAudio uses 5).
    static constexpr int REALTIME_PRIORITY = 4;

    static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnTimingInfo(pa_stream* stream, int success, void* self);

    void Fill(std::size_t bytes);
    void Sleep();
    void MeasureLatency();
    void RaisePriority();

    StreamWake& m_wake;
    RenderFunction m_render = nullptr;
    LostFunction m_lost = nullptr;
    void* m_context = nullptr;
    int m_requestFrames = 1;
    bool m_measureLatency = false;

    pa_context* m_pulse = nullptr;
    pa_stream* m_stream = nullptr;

    // Mainloop thread (or the starting and stopping thread with the lock held).
    bool m_ready = false;
    bool m_stopping = false;
    bool m_corked = false;
    bool m_timingPending = false;
    bool m_latencyWanted = false;
    std::array<float, CHUNK_FRAMES> m_left{};
    std::array<float, CHUNK_FRAMES> m_right{};

    std::atomic<bool> m_failed{false};
    // What Lost() recorded (a literal) and libpulse's error code then; read once m_failed is set.
    std::atomic<const char*> m_lostWhat{nullptr};
    std::atomic<int> m_lostError{0};
    std::atomic<bool> m_realtime{false};
    std::atomic<int> m_underruns{0};
    std::atomic<std::int64_t> m_latencyUs{-1};
    int m_laterFrames = 0;
};
