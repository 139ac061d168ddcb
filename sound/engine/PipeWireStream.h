#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "StreamWake.h"

struct pw_context;
struct pw_core;
struct pw_stream;
struct pw_thread_loop;
struct spa_source;

// A stereo float playback stream on a PipeWire daemon, asking the graph for a short quantum and
// filled by a render function on the graph's real-time data thread, which renders into buffers made
// before it starts and never allocates, locks or waits.
//
// The stream sleeps while nothing sounds: when the render function reports that it has gone quiet,
// the stream is made inactive (the graph stops calling it) and no thread of the game wakes until
// Wake() (any thread, never blocks) makes it active again through StreamWake's descriptor.
//
// When the daemon goes away while the stream plays, the stream records why (Loss()) and calls the
// lost function; its owner stops it and may start it again. Start() and Stop() never wait on the
// daemon for longer than the timeout: a daemon that stands still is reported as not answering.
class PipeWireStream {
public:
    // Renders `frames` frames into the two buffers (full scale 1.0) and returns whether the stream
    // should stay awake. Called on the data thread.
    using RenderFunction = bool (*)(void* context, int frames, float* left, float* right);
    // Called once, on the stream's loop thread, when the daemon goes away; must not block.
    using LostFunction = void (*)(void* context);

    static constexpr int CHUNK_FRAMES = 512;

    struct Config {
        int rate = 44100;
        // The quantum asked for (node.latency), in frames at `rate`.
        int periodFrames = 128;
        int connectTimeoutMs = 2000;
        bool measureLatency = false;
    };

    PipeWireStream();
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    // Connects and makes the stream; false, with Error() saying why, when no daemon answers (and
    // TimedOut() when one is there but did not answer in time).
    bool Start(const Config& config, RenderFunction render, void* context, LostFunction lost);
    // The render function is not called after this returns.
    void Stop();
    void Wake();
    // Any thread, never blocks: a Start() under way, and any later one, gives up at once.
    void CancelStart();

    std::string Error() const { return m_error; }
    bool TimedOut() const { return m_timedOut; }
    bool Failed() const { return m_failed.load(); }
    std::string Loss() const;
    bool Asleep() const { return m_wake.Asleep(); }
    // The frames the graph asked for in its last cycle (its quantum at the stream's rate), or 0.
    int Period() const { return m_period.load(std::memory_order_relaxed); }
    // The graph's cycles the stream has filled since it started.
    int Cycles() const { return m_cycles.load(std::memory_order_relaxed); }
    // Cycles in which the stream had no buffer to fill.
    int Underruns() const { return m_underruns.load(std::memory_order_relaxed); }
    // The output latency last measured (the graph's delay to the device, plus what the stream and
    // its resampler hold and the block being written), in microseconds, or -1.
    std::int64_t ReportedLatencyUs() const { return m_latencyUs.load(std::memory_order_relaxed); }
    // The data thread, while it renders a block: the frames of this cycle from the block's start on,
    // which the latency counts.
    int LaterFrames() const { return m_laterFrames; }

private:
    // The daemon's and the loop's callbacks, which reach in here.
    friend struct PipeWireCallbacks;

    bool Connect();
    bool CreateStream();
    bool WaitUntil(bool (PipeWireStream::*done)() const);
    bool Synced() const { return m_synced || m_coreError != 0; }
    bool StreamSettled() const { return m_ready || m_streamError; }
    void Lost(const char* what, int error, const char* detail = nullptr);
    void Process();
    void MeasureLatency(int frames);

    Config m_config;
    RenderFunction m_render = nullptr;
    LostFunction m_lost = nullptr;
    void* m_context = nullptr;

    pw_thread_loop* m_loop = nullptr;
    pw_context* m_pwContext = nullptr;
    pw_core* m_core = nullptr;
    pw_stream* m_stream = nullptr;
    spa_source* m_wakeSource = nullptr;
    spa_source* m_sleepSource = nullptr;
    // The listeners' storage (spa_hook), kept opaque here.
    struct Hooks;
    Hooks* m_hooks = nullptr;

    std::string m_error;
    // The loop thread (or Start() with the loop's lock held).
    bool m_timedOut = false;
    bool m_synced = false;
    int m_syncSeq = -1;
    int m_coreError = 0;
    bool m_ready = false;
    bool m_streamError = false;
    bool m_stopping = false;
    std::atomic<bool> m_cancelled{false};

    std::array<float, CHUNK_FRAMES> m_left{};
    std::array<float, CHUNK_FRAMES> m_right{};

    std::atomic<bool> m_failed{false};
    std::atomic<const char*> m_lostWhat{nullptr};
    std::atomic<int> m_lostError{0};
    std::array<char, 96> m_lostDetail{};  // written before m_lostWhat, read once m_failed is set
    std::atomic<int> m_period{0};
    std::atomic<int> m_cycles{0};
    std::atomic<int> m_underruns{0};
    std::atomic<std::int64_t> m_latencyUs{-1};
    int m_laterFrames = 0;

    StreamWake m_wake;
};
