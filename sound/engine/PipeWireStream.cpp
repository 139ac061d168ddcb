// Start() and Stop() run on the thread that starts and stops the stream (the engine's worker), with
// the loop's lock held; the state, core and wake-up callbacks on the loop's thread; the process
// callback on the graph's data thread.
#include "PipeWireStream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

namespace {

constexpr const char* APPLICATION_ID = "org.velmora.Velmora";
constexpr std::size_t FRAME_BYTES = 2 * sizeof(float);

// libpipewire's set-up, once per process; its log stays quiet unless PIPEWIRE_DEBUG asks for it,
// as the game says every fault itself in one line.
void InitPipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pw_init(nullptr, nullptr);
        if (!std::getenv("PIPEWIRE_DEBUG"))
            pw_log_set_level(SPA_LOG_LEVEL_NONE);
    });
}

std::string ErrorText(int error)
{
    return std::strerror(error < 0 ? -error : error);
}

}  // namespace

struct PipeWireStream::Hooks {
    spa_hook core{};
    spa_hook stream{};
};

struct PipeWireCallbacks {
    static void Process(void* self) { static_cast<PipeWireStream*>(self)->Process(); }

    static void StateChanged(void* self, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* stream = static_cast<PipeWireStream*>(self);
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING) {
            stream->m_ready = true;
        } else if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
            if (stream->m_ready)
                stream->Lost("the sound server dropped the game's stream", EPIPE, error);
            stream->m_streamError = true;
        }
        pw_thread_loop_signal(stream->m_loop, false);
    }

    static void CoreDone(void* self, std::uint32_t id, int seq)
    {
        auto* stream = static_cast<PipeWireStream*>(self);
        if (id == PW_ID_CORE && seq == stream->m_syncSeq)
            stream->m_synced = true;
        pw_thread_loop_signal(stream->m_loop, false);
    }

    static void CoreError(void* self, std::uint32_t id, int, int res, const char*)
    {
        auto* stream = static_cast<PipeWireStream*>(self);
        if (id != PW_ID_CORE)
            return;
        stream->m_coreError = res != 0 ? res : -EPIPE;
        if (stream->m_ready)
            stream->Lost("the sound server went away", stream->m_coreError);
        pw_thread_loop_signal(stream->m_loop, false);
    }

    static void Wake(void* self, int, std::uint32_t)
    {
        auto* stream = static_cast<PipeWireStream*>(self);
        if (!stream->m_wake.Drain())
            return;
        if (stream->m_cancelled.load()) {
            pw_thread_loop_signal(stream->m_loop, false);
            return;
        }
        if (stream->m_stream && stream->m_ready && !stream->m_stopping && !stream->m_failed.load())
            pw_stream_set_active(stream->m_stream, true);
    }

    // Asked from the data thread once the render function went quiet; a wake-up since then keeps
    // the stream active (StreamWake cleared its sleep).
    static void Sleep(void* self, std::uint64_t)
    {
        auto* stream = static_cast<PipeWireStream*>(self);
        if (stream->m_stream && stream->m_wake.Asleep() && !stream->m_stopping && !stream->m_failed.load())
            pw_stream_set_active(stream->m_stream, false);
    }
};

PipeWireStream::PipeWireStream() : m_hooks(new Hooks) {}

PipeWireStream::~PipeWireStream()
{
    Stop();
    delete m_hooks;
}

bool PipeWireStream::Start(const Config& config, RenderFunction render, void* context, LostFunction lost)
{
    m_config = config;
    m_render = render;
    m_lost = lost;
    m_context = context;
    m_timedOut = false;
    m_synced = false;
    m_coreError = 0;
    m_ready = false;
    m_streamError = false;
    m_stopping = false;
    m_failed = false;
    m_lostWhat = nullptr;
    m_lostDetail[0] = '\0';
    m_period = 0;
    m_cycles = 0;
    m_latencyUs = -1;
    m_wake.Reset();
    if (m_cancelled) {
        m_error = "given up";
        return false;
    }
    if (!m_wake.Usable()) {
        m_error = "no eventfd to wake the stream with";
        return false;
    }
    InitPipeWire();
    m_loop = pw_thread_loop_new("velmora-audio", nullptr);
    if (!m_loop) {
        m_error = "libpipewire could not create its loop (" + ErrorText(errno) + ")";
        return false;
    }
    const bool started = Connect();
    if (!started)
        Stop();
    return started;
}

bool PipeWireStream::Connect()
{
    pw_loop* loop = pw_thread_loop_get_loop(m_loop);
    m_pwContext = pw_context_new(loop, nullptr, 0);
    if (!m_pwContext) {
        m_error = "libpipewire could not create a context (" + ErrorText(errno) + ")";
        return false;
    }
    if (pw_thread_loop_start(m_loop) < 0) {
        m_error = "libpipewire could not start its thread";
        return false;
    }
    pw_thread_loop_lock(m_loop);
    bool ready = false;
    // Without a daemon listening this fails at once (no socket, connection refused).
    m_core = pw_context_connect(m_pwContext, nullptr, 0);
    if (!m_core) {
        m_error = "no daemon: " + ErrorText(errno);
    } else {
        static const pw_core_events coreEvents = [] {
            pw_core_events events{};
            events.version = PW_VERSION_CORE_EVENTS;
            events.done = &PipeWireCallbacks::CoreDone;
            events.error = &PipeWireCallbacks::CoreError;
            return events;
        }();
        pw_core_add_listener(m_core, &m_hooks->core, &coreEvents, this);
        m_wakeSource = pw_loop_add_io(loop, m_wake.Descriptor(), SPA_IO_IN, false, &PipeWireCallbacks::Wake, this);
        m_sleepSource = pw_loop_add_event(loop, &PipeWireCallbacks::Sleep, this);
        // A socket that takes the connection says nothing of a daemon that answers: one round trip.
        m_syncSeq = pw_core_sync(m_core, PW_ID_CORE, 0);
        if (!m_wakeSource || !m_sleepSource)
            m_error = "libpipewire could not watch the wake-up descriptor";
        else if (m_syncSeq < 0)
            m_error = "libpipewire could not send the daemon its first request (" + ErrorText(m_syncSeq) + ")";
        else if (!WaitUntil(&PipeWireStream::Synced) || m_coreError != 0)
            m_error = m_timedOut    ? "the sound server did not answer"
                      : m_cancelled ? "given up"
                                    : ErrorText(m_coreError);
        else
            ready = CreateStream();
    }
    pw_thread_loop_unlock(m_loop);
    return ready;
}

bool PipeWireStream::CreateStream()
{
    const std::string latency = std::to_string(m_config.periodFrames) + "/" + std::to_string(m_config.rate);
    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Game",
                          PW_KEY_APP_NAME, "Velmora", PW_KEY_APP_ID, APPLICATION_ID, PW_KEY_APP_ICON_NAME,
                          APPLICATION_ID, PW_KEY_NODE_NAME, "Velmora", PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
    if (!properties) {
        m_error = "libpipewire could not make a property list";
        return false;
    }
    static const pw_stream_events streamEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = &PipeWireCallbacks::StateChanged;
        events.process = &PipeWireCallbacks::Process;
        return events;
    }();
    // Takes the properties, whether it succeeds or not.
    m_stream = pw_stream_new(m_core, "Notes", properties);
    if (!m_stream) {
        m_error = "libpipewire could not create the stream (" + ErrorText(errno) + ")";
        return false;
    }
    pw_stream_add_listener(m_stream, &m_hooks->stream, &streamEvents, this);

    std::array<std::uint8_t, 1024> storage{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, storage.data(), static_cast<std::uint32_t>(storage.size()));
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = static_cast<std::uint32_t>(m_config.rate);
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    const int connected =
        params[0] ? pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) : -EINVAL;
    if (connected < 0) {
        m_error = "the sound server refused the game's stream (" + ErrorText(connected) + ")";
        return false;
    }
    if (!WaitUntil(&PipeWireStream::StreamSettled) || !m_ready) {
        m_error = m_timedOut    ? "the sound server did not answer"
                  : m_cancelled ? "given up"
                  : m_coreError ? ErrorText(m_coreError)
                                : "the sound server refused the game's stream";
        return false;
    }
    return true;
}

bool PipeWireStream::WaitUntil(bool (PipeWireStream::*done)() const)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_config.connectTimeoutMs);
    while (!(this->*done)() && !m_cancelled.load()) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) {
            m_timedOut = true;
            break;
        }
        timespec until{};
        if (pw_thread_loop_get_time(m_loop, &until, std::chrono::nanoseconds(left).count()) < 0 ||
            pw_thread_loop_timed_wait_full(m_loop, &until) < 0)
            continue;
    }
    return (this->*done)();
}

void PipeWireStream::Stop()
{
    if (!m_loop)
        return;
    pw_thread_loop_lock(m_loop);
    m_stopping = true;
    pw_loop* loop = pw_thread_loop_get_loop(m_loop);
    if (m_stream) {
        // Takes the stream off the data thread first: the render function is not called after this.
        spa_hook_remove(&m_hooks->stream);
        pw_stream_destroy(m_stream);
        m_stream = nullptr;
    }
    if (m_wakeSource) {
        pw_loop_destroy_source(loop, m_wakeSource);
        m_wakeSource = nullptr;
    }
    if (m_sleepSource) {
        pw_loop_destroy_source(loop, m_sleepSource);
        m_sleepSource = nullptr;
    }
    if (m_core) {
        spa_hook_remove(&m_hooks->core);
        pw_core_disconnect(m_core);
        m_core = nullptr;
    }
    m_ready = false;
    pw_thread_loop_unlock(m_loop);
    pw_thread_loop_stop(m_loop);
    if (m_pwContext) {
        pw_context_destroy(m_pwContext);
        m_pwContext = nullptr;
    }
    pw_thread_loop_destroy(m_loop);
    m_loop = nullptr;
}

void PipeWireStream::Wake()
{
    if (!m_failed.load(std::memory_order_relaxed))
        m_wake.Post();
}

void PipeWireStream::CancelStart()
{
    m_cancelled = true;
    // The loop's thread, watching the descriptor, wakes Start() up.
    m_wake.Signal();
}

void PipeWireStream::Lost(const char* what, int error, const char* detail)
{
    if (m_stopping || m_failed.load())
        return;
    m_lostError = error;
    // The daemon's own words ("no node available") name the cause better than an errno; copied,
    // since they live only as long as the callback.
    std::snprintf(m_lostDetail.data(), m_lostDetail.size(), "%s", detail ? detail : "");
    m_lostWhat = what;
    m_failed = true;
    if (m_lost)
        m_lost(m_context);
}

std::string PipeWireStream::Loss() const
{
    const char* what = m_lostWhat.load();
    if (!what)
        return {};
    const std::string cause = m_lostDetail[0] ? std::string(m_lostDetail.data()) : ErrorText(m_lostError.load());
    return std::string(what) + " (" + cause + ")";
}

void PipeWireStream::Process()
{
    pw_buffer* buffer = pw_stream_dequeue_buffer(m_stream);
    if (!buffer) {
        m_underruns.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    spa_data& data = buffer->buffer->datas[0];
    auto* out = static_cast<float*>(data.data);
    if (!out || !data.chunk) {
        pw_stream_queue_buffer(m_stream, buffer);
        return;
    }
    const auto room = static_cast<std::uint64_t>(data.maxsize / FRAME_BYTES);
    const std::uint64_t asked = buffer->requested != 0 ? buffer->requested : std::uint64_t{CHUNK_FRAMES};
    const int frames = static_cast<int>(std::min(asked, room));
    m_period.store(frames, std::memory_order_relaxed);
    m_cycles.fetch_add(1, std::memory_order_relaxed);
    if (m_config.measureLatency)
        MeasureLatency(frames);
    m_wake.Seen();
    bool awake = true;
    for (int done = 0; done < frames;) {
        const int block = std::min(frames - done, CHUNK_FRAMES);
        m_laterFrames = frames - done;
        awake = m_render(m_context, block, m_left.data(), m_right.data());
        for (int i = 0; i < block; ++i) {
            out[2 * (done + i)] = m_left[static_cast<std::size_t>(i)];
            out[2 * (done + i) + 1] = m_right[static_cast<std::size_t>(i)];
        }
        done += block;
    }
    data.chunk->offset = 0;
    data.chunk->stride = static_cast<std::int32_t>(FRAME_BYTES);
    data.chunk->size = static_cast<std::uint32_t>(static_cast<std::size_t>(frames) * FRAME_BYTES);
    pw_stream_queue_buffer(m_stream, buffer);
    if (!awake && m_wake.Sleep())
        pw_loop_signal_event(pw_thread_loop_get_loop(m_loop), m_sleepSource);
}

// As PulseAudio's figure, the time until the next sample written is heard: the graph's delay to the
// device, what waits in the stream and in its resampler, and the `frames` about to be written.
void PipeWireStream::MeasureLatency(int frames)
{
    pw_time time{};
    if (pw_stream_get_time_n(m_stream, &time, sizeof time) < 0 || time.rate.denom == 0)
        return;
    const std::int64_t graphUs = time.delay * 1000000 * time.rate.num / time.rate.denom;
    const auto heldFrames = static_cast<std::int64_t>(time.queued / FRAME_BYTES + time.buffered) + frames;
    m_latencyUs.store(graphUs + heldFrames * 1000000 / m_config.rate, std::memory_order_relaxed);
}
