#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "PulsePlayback.h"
#include "StreamWake.h"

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
//
// This class connects, makes the stream and ends it; what runs on the stream's thread once it plays
// is PulsePlayback, and the wake-up handshake StreamWake.
class PulseStream {
public:
    using RenderFunction = PulsePlayback::RenderFunction;
    using LostFunction = PulsePlayback::LostFunction;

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

    PulseStream() = default;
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
    void Wake() { m_playback.Wake(); }

    std::string Error() const { return m_error; }
    // Whether the last Start() failed because the server did not answer in time.
    bool TimedOut() const { return m_timedOut; }
    Granted Buffer() const { return m_granted; }
    bool Failed() const { return m_playback.Failed(); }
    // Once Failed(): what went wrong, in words ("the sound server went away (Connection
    // terminated)"); worded here, off the stream's thread, which only recorded it.
    std::string Loss() const { return m_playback.Loss(); }
    bool Asleep() const { return m_wake.Asleep(); }
    // Whether the stream's thread runs with real-time scheduling.
    bool Realtime() const { return m_playback.Realtime(); }
    // Times the server ran out of data while the stream was awake.
    int Underruns() const { return m_playback.Underruns(); }
    // The output latency the server last reported (data buffered plus the sink's own), in
    // microseconds, or -1 before the first report; only with Config::measureLatency.
    std::int64_t ReportedLatencyUs() const { return m_playback.ReportedLatencyUs(); }
    int LaterFrames() const { return m_playback.LaterFrames(); }

private:
    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnTimeout(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);

    bool Connect();
    bool CreateStream();
    bool WaitUntil(bool (PulseStream::*done)() const);
    bool ContextSettled() const;
    bool StreamSettled() const;
    bool Unanswered() const;
    std::string WaitError() const;
    void WakeEvent();

    Config m_config;

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_pulse = nullptr;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;

    std::string m_error;
    Granted m_granted;
    // Mainloop thread (or Start() with the lock held).
    bool m_timedOut = false;
    // Any thread.
    std::atomic<bool> m_cancelled{false};

    // Declared before the playback, which keeps a reference to it.
    StreamWake m_wake;
    PulsePlayback m_playback{m_wake};
};
