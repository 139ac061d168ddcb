// The stream's start and end run on the thread that starts and stops it (the engine's worker);
// the context's and stream's state callbacks, the timeout and the wake-up descriptor's event on the
// stream's own thread; CancelStart() and AllowStart() on any thread.
#include "PulseStream.h"

#include <algorithm>

#include <pulse/pulseaudio.h>

namespace {

constexpr const char* APPLICATION_ID = "org.velmora.Velmora";
constexpr std::size_t FRAME_BYTES = PulsePlayback::FRAME_BYTES;

// A property list for the game's context and stream, or null when libpulse could not make one.
pa_proplist* GameProperties()
{
    pa_proplist* properties = pa_proplist_new();
    if (!properties)
        return nullptr;
    const bool set = pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Velmora") == 0 &&
                     pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, APPLICATION_ID) == 0 &&
                     pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, APPLICATION_ID) == 0 &&
                     pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game") == 0;
    if (!set) {
        pa_proplist_free(properties);
        return nullptr;
    }
    return properties;
}

}  // namespace

PulseStream::~PulseStream()
{
    Stop();
}

bool PulseStream::Start(const Config& config, RenderFunction render, void* context, LostFunction lost)
{
    m_config = config;
    m_config.requestFrames = std::clamp(config.requestFrames, 1, PulsePlayback::CHUNK_FRAMES);
    m_playback.Begin(m_config.requestFrames, m_config.measureLatency, render, lost, context);
    m_timedOut = false;
    m_wake.Reset();
    if (m_cancelled) {
        m_error = "given up";
        return false;
    }
    if (!m_wake.Usable()) {
        m_error = "no eventfd to wake the stream with";
        return false;
    }
    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop) {
        m_error = "libpulse could not create its main loop";
        return false;
    }
    pa_threaded_mainloop_set_name(m_mainloop, "velmora-audio");
    const bool started = Connect();
    if (!started)
        Stop();
    return started;
}

bool PulseStream::Connect()
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_mainloop);
    pa_proplist* properties = GameProperties();
    if (!properties) {
        m_error = "libpulse could not make a property list";
        return false;
    }
    m_pulse = pa_context_new_with_proplist(api, "Velmora", properties);
    pa_proplist_free(properties);
    if (!m_pulse) {
        m_error = "libpulse could not create a context";
        return false;
    }
    m_playback.Attach(m_pulse);
    pa_context_set_state_callback(m_pulse, &PulseStream::OnContextState, this);
    const pa_io_event_cb_t onWake = [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
        static_cast<PulseStream*>(self)->WakeEvent();
    };
    m_wakeEvent = api->io_new(api, m_wake.Descriptor(), PA_IO_EVENT_INPUT, onWake, this);
    if (!m_wakeEvent) {
        m_error = "libpulse could not watch the wake-up descriptor";
        return false;
    }
    // As root (or with autospawn configured) libpulse would otherwise start a server of its own.
    if (pa_context_connect(m_pulse, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_error = pa_strerror(pa_context_errno(m_pulse));
        return false;
    }
    pa_threaded_mainloop_lock(m_mainloop);
    if (pa_threaded_mainloop_start(m_mainloop) < 0) {
        pa_threaded_mainloop_unlock(m_mainloop);
        m_error = "libpulse could not start its thread";
        return false;
    }
    pa_time_event* timeout = pa_context_rttime_new(
        m_pulse, pa_rtclock_now() + static_cast<pa_usec_t>(m_config.connectTimeoutMs) * PA_USEC_PER_MSEC,
        &PulseStream::OnTimeout, this);
    bool ready = timeout && WaitUntil(&PulseStream::ContextSettled);
    if (!timeout)
        m_error = "libpulse could not set a timer";
    else if (!ready)
        m_error = WaitError();
    else
        ready = CreateStream();
    if (timeout)
        api->time_free(timeout);
    pa_threaded_mainloop_unlock(m_mainloop);
    return ready;
}

bool PulseStream::CreateStream()
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(m_config.rate), 2};
    pa_channel_map map;
    pa_proplist* properties = GameProperties();
    if (!pa_channel_map_init_stereo(&map) || !properties) {
        if (properties)
            pa_proplist_free(properties);
        m_error = "libpulse could not describe the stream";
        return false;
    }
    m_stream = pa_stream_new_with_proplist(m_pulse, "Notes", &spec, &map, properties);
    pa_proplist_free(properties);
    if (!m_stream) {
        m_error = pa_strerror(pa_context_errno(m_pulse));
        return false;
    }
    pa_stream_set_state_callback(m_stream, &PulseStream::OnStreamState, this);
    m_playback.Attach(m_stream);

    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(static_cast<std::size_t>(m_config.bufferFrames) * FRAME_BYTES);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(static_cast<std::size_t>(m_config.requestFrames) * FRAME_BYTES);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    // Starts playing (silence) rather than corked: a sink may take its first stream's latency only
    // at the end of the long block it was sleeping in (PulseAudio's null sink: up to 2 s).
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0 ||
        !WaitUntil(&PulseStream::StreamSettled) || !m_playback.IsReady()) {
        m_error = WaitError();
        return false;
    }
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(m_stream);
    if (!granted) {
        m_error = pa_strerror(pa_context_errno(m_pulse));
        return false;
    }
    m_granted = {static_cast<int>(granted->tlength / FRAME_BYTES), static_cast<int>(granted->minreq / FRAME_BYTES),
                 static_cast<int>(granted->prebuf / FRAME_BYTES)};
    return true;
}

bool PulseStream::WaitUntil(bool (PulseStream::*done)() const)
{
    while (!(this->*done)() && !Unanswered())
        pa_threaded_mainloop_wait(m_mainloop);
    return (this->*done)();
}

bool PulseStream::Unanswered() const
{
    return m_timedOut || m_cancelled.load();
}

std::string PulseStream::WaitError() const
{
    if (m_cancelled.load())
        return "given up";
    return m_timedOut ? "the sound server did not answer" : pa_strerror(pa_context_errno(m_pulse));
}

bool PulseStream::ContextSettled() const
{
    const pa_context_state_t state = pa_context_get_state(m_pulse);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool PulseStream::StreamSettled() const
{
    const pa_stream_state_t state = pa_stream_get_state(m_stream);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

void PulseStream::Stop()
{
    if (!m_mainloop)
        return;
    pa_threaded_mainloop_lock(m_mainloop);
    m_playback.Stopping();
    if (m_stream)
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    if (m_wakeEvent) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_mainloop);
        api->io_free(m_wakeEvent);
        m_wakeEvent = nullptr;
    }
    if (m_pulse) {
        // Ends the stream as well.
        pa_context_set_state_callback(m_pulse, nullptr, nullptr);
        pa_context_disconnect(m_pulse);
    }
    if (m_stream) {
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_pulse) {
        pa_context_unref(m_pulse);
        m_pulse = nullptr;
    }
    m_playback.Ended();
    pa_threaded_mainloop_unlock(m_mainloop);
    pa_threaded_mainloop_stop(m_mainloop);
    pa_threaded_mainloop_free(m_mainloop);
    m_mainloop = nullptr;
}

void PulseStream::CancelStart()
{
    m_cancelled = true;
    // The stream's thread, watching the descriptor, wakes Start() up; a stream already running just
    // takes it for a wake-up.
    m_wake.Signal();
}

void PulseStream::AllowStart()
{
    m_cancelled = false;
}

void PulseStream::OnContextState(pa_context* context, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && stream->m_playback.IsReady())
        stream->m_playback.Lost("the sound server went away");
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void PulseStream::OnStreamState(pa_stream* s, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_READY)
        stream->m_playback.Ready();
    else if (!PA_STREAM_IS_GOOD(state) && stream->m_playback.IsReady())
        stream->m_playback.Lost("the sound server dropped the game's stream");
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void PulseStream::OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    stream->m_timedOut = true;
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void PulseStream::WakeEvent()
{
    if (!m_wake.Drain())
        return;
    if (m_cancelled.load()) {
        pa_threaded_mainloop_signal(m_mainloop, 0);
        return;
    }
    m_playback.Resume();
}
