#include "PulseStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr std::size_t FRAME_BYTES = 2 * sizeof(float);
constexpr const char* APPLICATION_ID = "org.velmora.Velmora";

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

// Starts an operation whose result nobody waits for; false when libpulse refused it.
bool Detach(pa_operation* operation)
{
    if (!operation)
        return false;
    pa_operation_unref(operation);
    return true;
}

}  // namespace

CPulseStream::CPulseStream() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CPulseStream::~CPulseStream()
{
    Stop();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

bool CPulseStream::Start(const Config& config, RenderFunction render, void* context)
{
    m_config = config;
    m_config.requestFrames = std::clamp(config.requestFrames, 1, CHUNK_FRAMES);
    m_render = render;
    m_context = context;
    m_timedOut = false;
    m_stopping = false;
    m_corked = false;
    m_failed = false;
    if (m_cancelled) {
        m_error = "given up";
        return false;
    }
    if (m_wakeFd < 0) {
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

bool CPulseStream::Connect()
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
    pa_context_set_state_callback(m_pulse, &CPulseStream::OnContextState, this);
    const pa_io_event_cb_t onWake = [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
        static_cast<CPulseStream*>(self)->WakeEvent();
    };
    m_wakeEvent = api->io_new(api, m_wakeFd, PA_IO_EVENT_INPUT, onWake, this);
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
        &CPulseStream::OnTimeout, this);
    bool ready = timeout && WaitFor(&CPulseStream::ContextSettled);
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

bool CPulseStream::CreateStream()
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
    pa_stream_set_state_callback(m_stream, &CPulseStream::OnStreamState, this);
    pa_stream_set_write_callback(m_stream, &CPulseStream::OnWrite, this);
    pa_stream_set_underflow_callback(m_stream, &CPulseStream::OnUnderflow, this);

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
        !WaitFor(&CPulseStream::StreamSettled) || !m_ready) {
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

bool CPulseStream::WaitFor(bool (CPulseStream::*done)() const)
{
    while (!(this->*done)() && !Unanswered())
        pa_threaded_mainloop_wait(m_mainloop);
    return (this->*done)();
}

bool CPulseStream::Unanswered() const
{
    return m_timedOut || m_cancelled.load();
}

std::string CPulseStream::WaitError() const
{
    if (m_cancelled.load())
        return "given up";
    return m_timedOut ? "the sound server did not answer" : pa_strerror(pa_context_errno(m_pulse));
}

bool CPulseStream::ContextSettled() const
{
    const pa_context_state_t state = pa_context_get_state(m_pulse);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool CPulseStream::StreamSettled() const
{
    const pa_stream_state_t state = pa_stream_get_state(m_stream);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

void CPulseStream::Stop()
{
    if (!m_mainloop)
        return;
    pa_threaded_mainloop_lock(m_mainloop);
    m_stopping = true;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    }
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
    m_ready = false;
    pa_threaded_mainloop_unlock(m_mainloop);
    pa_threaded_mainloop_stop(m_mainloop);
    pa_threaded_mainloop_free(m_mainloop);
    m_mainloop = nullptr;
}

void CPulseStream::CancelStart()
{
    m_cancelled = true;
    // The stream's thread, watching the descriptor, wakes Start() up; a stream already running just
    // takes it for a wake-up. Cannot fail short of the counter reaching 2^64 - 1.
    const std::uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
}

void CPulseStream::AllowStart()
{
    m_cancelled = false;
}

void CPulseStream::Wake()
{
    if (m_failed.load(std::memory_order_relaxed))
        return;
    m_wakes.fetch_add(1);
    if (m_sleeping.exchange(false)) {
        const std::uint64_t one = 1;
        // Cannot fail short of the counter reaching 2^64 - 1.
        if (write(m_wakeFd, &one, sizeof one) < 0)
            m_sleeping = true;
    }
}

void CPulseStream::OnContextState(pa_context* context, void* self)
{
    auto* stream = static_cast<CPulseStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && stream->m_ready)
        stream->Lost("the sound server went away");
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void CPulseStream::OnStreamState(pa_stream* s, void* self)
{
    auto* stream = static_cast<CPulseStream*>(self);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_READY) {
        stream->m_ready = true;
        stream->RaisePriority();
        stream->m_latencyWanted = stream->m_config.measureLatency;
    } else if (!PA_STREAM_IS_GOOD(state) && stream->m_ready) {
        stream->Lost("the sound server dropped the game's stream");
    }
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void CPulseStream::OnWrite(pa_stream*, std::size_t bytes, void* self)
{
    auto* stream = static_cast<CPulseStream*>(self);
    if (!stream->m_corked && !stream->m_failed.load(std::memory_order_relaxed))
        stream->Fill(bytes);
}

void CPulseStream::OnUnderflow(pa_stream*, void* self)
{
    auto* stream = static_cast<CPulseStream*>(self);
    if (!stream->m_corked)
        stream->m_underruns.fetch_add(1, std::memory_order_relaxed);
}

void CPulseStream::WakeEvent()
{
    std::uint64_t count = 0;
    // Empty (EAGAIN) after a wake-up that another already served.
    if (read(m_wakeFd, &count, sizeof count) < 0 && errno != EAGAIN)
        return;
    if (m_cancelled.load()) {
        pa_threaded_mainloop_signal(m_mainloop, 0);
        return;
    }
    Resume();
}

void CPulseStream::OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* stream = static_cast<CPulseStream*>(self);
    stream->m_timedOut = true;
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void CPulseStream::OnTimingInfo(pa_stream* s, int success, void* self)
{
    auto* stream = static_cast<CPulseStream*>(self);
    stream->m_timingPending = false;
    pa_usec_t latency = 0;
    int negative = 0;
    if (success && pa_stream_get_latency(s, &latency, &negative) == 0)
        stream->m_latencyUs.store(negative ? -static_cast<std::int64_t>(latency) : static_cast<std::int64_t>(latency),
                                  std::memory_order_relaxed);
}

void CPulseStream::Fill(std::size_t bytes)
{
    m_wakesSeen = m_wakes.load();
    bool awake = true;
    while (bytes >= FRAME_BYTES) {
        const std::size_t asked = std::min(bytes, static_cast<std::size_t>(m_config.requestFrames) * FRAME_BYTES);
        std::size_t size = asked;
        void* data = nullptr;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data || size < FRAME_BYTES) {
            Lost("the sound server refused the game's sound");
            return;
        }
        // The server may offer a larger buffer than asked for; the render buffers hold only this much.
        size = std::min(size, asked);
        const int frames = static_cast<int>(size / FRAME_BYTES);
        awake = m_render(m_context, frames, m_left.data(), m_right.data());
        auto* out = static_cast<float*>(data);
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = m_left[static_cast<std::size_t>(i)];
            out[2 * i + 1] = m_right[static_cast<std::size_t>(i)];
        }
        if (pa_stream_write(m_stream, data, static_cast<std::size_t>(frames) * FRAME_BYTES, nullptr, 0,
                            PA_SEEK_RELATIVE) < 0) {
            Lost("the sound server refused the game's sound");
            return;
        }
        bytes -= static_cast<std::size_t>(frames) * FRAME_BYTES;
    }
    if (m_latencyWanted)
        MeasureLatency();
    if (!awake)
        Sleep();
}

void CPulseStream::Sleep()
{
    m_sleeping.store(true);
    if (m_wakes.load() != m_wakesSeen) {
        m_sleeping.store(false);
        return;
    }
    m_corked = true;
    // The silence still buffered is dropped so the next sound starts at once.
    if (!Detach(pa_stream_cork(m_stream, 1, nullptr, nullptr)) || !Detach(pa_stream_flush(m_stream, nullptr, nullptr)))
        Lost("the sound server refused to pause the game's stream");
}

void CPulseStream::Resume()
{
    if (!m_corked || !m_ready || m_stopping || m_failed.load())
        return;
    m_corked = false;
    if (!Detach(pa_stream_cork(m_stream, 0, nullptr, nullptr))) {
        Lost("the sound server refused to resume the game's stream");
        return;
    }
    m_latencyWanted = m_config.measureLatency;
    const std::size_t writable = pa_stream_writable_size(m_stream);
    if (writable == static_cast<std::size_t>(-1)) {
        Lost("the sound server refused the game's sound");
        return;
    }
    Fill(writable);
}

// Real-time scheduling keeps a busy machine from holding the thread back past the server's requests;
// it needs the privilege (CAP_SYS_NICE or an RLIMIT_RTPRIO), and without it the thread stays as it is.
void CPulseStream::RaisePriority()
{
    sched_param parameters{};
    parameters.sched_priority = REALTIME_PRIORITY;
    m_realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &parameters) == 0;
}

// Asks for the latency once the data just written is on its way: without an answer the figure just
// stays as it was.
void CPulseStream::MeasureLatency()
{
    if (m_timingPending)
        return;
    m_latencyWanted = false;
    m_timingPending = Detach(pa_stream_update_timing_info(m_stream, &CPulseStream::OnTimingInfo, this));
}

void CPulseStream::Lost(const char* what)
{
    if (m_stopping || m_failed.exchange(true))
        return;
    const int error = m_pulse ? pa_context_errno(m_pulse) : PA_OK;
    std::fprintf(stderr, "velmora: %s (%s), the game goes on silently\n", what, pa_strerror(error));
}
