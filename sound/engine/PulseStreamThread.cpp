// The stream's own thread (libpulse's main loop): the server's callbacks, filling the stream,
// sleeping and waking, the latency reports, and losing the server.
#include "PulseStream.h"

#include <algorithm>
#include <cerrno>

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Starts an operation whose result nobody waits for; false when libpulse refused it.
bool Detach(pa_operation* operation)
{
    if (!operation)
        return false;
    pa_operation_unref(operation);
    return true;
}

}  // namespace

void PulseStream::OnContextState(pa_context* context, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && stream->m_ready)
        stream->Lost("the sound server went away");
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void PulseStream::OnStreamState(pa_stream* s, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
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

void PulseStream::OnWrite(pa_stream*, std::size_t bytes, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (!stream->m_corked && !stream->m_failed.load(std::memory_order_relaxed))
        stream->Fill(bytes);
}

void PulseStream::OnUnderflow(pa_stream*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (!stream->m_corked)
        stream->m_underruns.fetch_add(1, std::memory_order_relaxed);
}

void PulseStream::WakeEvent()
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

void PulseStream::OnTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    stream->m_timedOut = true;
    pa_threaded_mainloop_signal(stream->m_mainloop, 0);
}

void PulseStream::OnTimingInfo(pa_stream* s, int success, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    stream->m_timingPending = false;
    pa_usec_t latency = 0;
    int negative = 0;
    if (success && pa_stream_get_latency(s, &latency, &negative) == 0)
        stream->m_latencyUs.store(negative ? -static_cast<std::int64_t>(latency) : static_cast<std::int64_t>(latency),
                                  std::memory_order_relaxed);
}

void PulseStream::Fill(std::size_t bytes)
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

void PulseStream::Sleep()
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

void PulseStream::Resume()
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
void PulseStream::RaisePriority()
{
    sched_param parameters{};
    parameters.sched_priority = REALTIME_PRIORITY;
    m_realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &parameters) == 0;
}

// Asks for the latency once the data just written is on its way: without an answer the figure just
// stays as it was.
void PulseStream::MeasureLatency()
{
    if (m_timingPending)
        return;
    m_latencyWanted = false;
    m_timingPending = Detach(pa_stream_update_timing_info(m_stream, &PulseStream::OnTimingInfo, this));
}

// Only records: wording the line (pa_strerror, formatting) may allocate, and is left to Loss().
void PulseStream::Lost(const char* what)
{
    if (m_stopping || m_failed.load())
        return;
    m_lostError = m_pulse ? pa_context_errno(m_pulse) : PA_OK;
    m_lostWhat = what;
    m_failed = true;
    if (m_lost)
        m_lost(m_context);
}
