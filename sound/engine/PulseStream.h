#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct pa_context;
struct pa_io_event;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

// A stereo float playback stream on the sound server (PulseAudio, or PipeWire's PulseAudio
// service), filled by a render function on the stream's own thread, with a small buffer so a sound
// started by the control thread is rendered within a short block.
//
// The stream sleeps while nothing sounds: when the render function reports that it has gone quiet,
// the stream is corked and its buffered silence dropped, and the thread waits in poll() without
// waking. Wake() (any thread, never blocks) brings it back at once: it renders a whole buffer right
// away instead of waiting for the server to ask.
//
// When the server goes away while the stream runs, the stream goes quiet, records why (Loss()) and
// calls the lost function; it writes nothing itself, and Wake() and Stop() still return at once.
// Its owner stops it and may start it again.
class PulseStream {
public:
    // Renders `frames` frames into the two buffers (full scale 1.0) and returns whether the stream
    // should stay awake; false lets it sleep until the next Wake(). Called on the stream's thread.
    using RenderFunction = bool (*)(void* context, int frames, float* left, float* right);
    // Called once on the stream's thread when the server goes away; must not block, lock or allocate.
    using LostFunction = void (*)(void* context);

    struct Config {
        int rate = 44100;
        // The stream's target buffer and the smallest block the server asks for, in frames.
        int bufferFrames = 384;
        int requestFrames = 64;
        // How long Start() waits for the server before giving up.
        int connectTimeoutMs = 3000;
        // Whether to ask the server for the stream's latency when it starts and each time it wakes.
        bool measureLatency = false;
    };

    // The buffer as the server granted it.
    struct Granted {
        int bufferFrames = 0;
        int requestFrames = 0;
        int prebufferFrames = 0;
    };

    PulseStream();
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Connects and creates the stream, which plays until the render function first lets it sleep;
    // returns false, with Error() saying why, when there is no server or it refuses. Blocks until
    // then (at most the timeout, or until CancelStart()). May be called again after it failed.
    bool Start(const Config& config, RenderFunction render, void* context, LostFunction lost = nullptr);
    // Any thread, never blocks: makes a Start() under way, and any later one, give up at once, until
    // AllowStart().
    void CancelStart();
    void AllowStart();
    // Disconnects; the render function is not called after this returns.
    void Stop();
    void Wake();

    std::string Error() const { return m_error; }
    // Whether the last Start() failed because the server did not answer in time.
    bool TimedOut() const { return m_timedOut; }
    Granted Buffer() const { return m_granted; }
    bool Failed() const { return m_failed.load(); }
    // Once Failed(): what went wrong, in words ("the sound server went away (Connection
    // terminated)"); worded here, off the stream's thread, which only recorded it.
    std::string Loss() const;
    bool Asleep() const { return m_sleeping.load(); }
    // Whether the stream's thread runs with real-time scheduling.
    bool Realtime() const { return m_realtime.load(); }
    // Times the server ran out of data while the stream was awake.
    int Underruns() const { return m_underruns.load(); }
    // The output latency the server last reported (data buffered plus the sink's own), in
    // microseconds, or -1 before the first report; only with Config::measureLatency.
    std::int64_t ReportedLatencyUs() const { return m_latencyUs.load(std::memory_order_relaxed); }

private:
    static constexpr int CHUNK_FRAMES = 512;
    // Two float channels, interleaved.
    static constexpr std::size_t FRAME_BYTES = 2 * sizeof(float);
    // SCHED_FIFO priority of the stream's thread: the lowest band, below the sound server's own
    // threads (PulseAudio uses 5).
    static constexpr int REALTIME_PRIORITY = 4;

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnTimeout(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
    static void OnTimingInfo(pa_stream* stream, int success, void* self);

    bool Connect();
    bool CreateStream();
    bool WaitUntil(bool (PulseStream::*done)() const);
    bool ContextSettled() const;
    bool StreamSettled() const;
    bool Unanswered() const;
    std::string WaitError() const;
    void Fill(std::size_t bytes);
    void Sleep();
    void Resume();
    void WakeEvent();
    void MeasureLatency();
    void RaisePriority();
    void Lost(const char* what);

    Config m_config;
    RenderFunction m_render = nullptr;
    LostFunction m_lost = nullptr;
    void* m_context = nullptr;

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_pulse = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    int m_wakeFd = -1;

    std::string m_error;
    Granted m_granted;
    // Mainloop thread (or Start() with the lock held).
    bool m_ready = false;
    bool m_timedOut = false;
    bool m_stopping = false;
    bool m_corked = false;
    bool m_timingPending = false;
    bool m_latencyWanted = false;
    std::array<float, CHUNK_FRAMES> m_left{};
    std::array<float, CHUNK_FRAMES> m_right{};

    // Wake protocol: Wake() counts, then signals the eventfd if the stream sleeps; the stream, about
    // to sleep, sets m_sleeping and stays awake if the count moved since it last rendered.
    std::atomic<std::uint64_t> m_wakes{0};
    std::atomic<bool> m_sleeping{false};
    std::uint64_t m_wakesSeen = 0;

    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_failed{false};
    // What Lost() recorded (a literal) and libpulse's error code then; read once m_failed is set.
    std::atomic<const char*> m_lostWhat{nullptr};
    std::atomic<int> m_lostError{0};
    std::atomic<bool> m_realtime{false};
    std::atomic<int> m_underruns{0};
    std::atomic<std::int64_t> m_latencyUs{-1};
};
