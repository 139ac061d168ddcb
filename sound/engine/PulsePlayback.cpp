/*
 * Fills a connected libpulse stream from a render function and lets it sleep once the sound has
 * ended. Begin() prepares a run, Attach() and Ready() tie it to the context and stream, and
 * Stopping() and then Ended() release them. In between, the server's requests reach Fill(), which
 * renders, writes and corks the stream when the render function reports quiet. Wake() only posts
 * to the shared StreamWake; Resume(), on the loop's thread, uncorks and refills. Failures end in
 * Lost(), after which requests go unanswered until the next Begin().
 */
#include "PulsePlayback.h"

#include <algorithm>

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include "StreamWake.h"

namespace {

// Starts an operation whose result nobody waits for; false when libpulse refused it.
bool Detach(pa_operation* operation)
{
    if (!operation)
        return false;
    // Dropping this reference does not cancel the operation: libpulse holds its own until it is
    // done.
    pa_operation_unref(operation);
    return true;
}

}  // namespace

PulsePlayback::PulsePlayback(StreamWake& wake) : m_wake(wake) {}

void PulsePlayback::Begin(int requestFrames, bool measureLatency, RenderFunction render, LostFunction lost,
                          void* context)
{
    m_requestFrames = requestFrames;
    m_measureLatency = measureLatency;
    m_render = render;
    m_lost = lost;
    m_context = context;
    // Clears what the last run left, so a stream that was lost or asleep can play again.
    m_stopping = false;
    m_corked = false;
    m_failed = false;
    m_lostWhat = nullptr;
}

void PulsePlayback::Attach(pa_context* context)
{
    m_pulse = context;
}

void PulsePlayback::Attach(pa_stream* stream)
{
    m_stream = stream;
    pa_stream_set_write_callback(m_stream, &PulsePlayback::OnWrite, this);
    pa_stream_set_underflow_callback(m_stream, &PulsePlayback::OnUnderflow, this);
}

void PulsePlayback::Ready()
{
    m_ready = true;
    RaisePriority();
    // Only a flag here: the first Fill() sends the request, once its data is written.
    m_latencyWanted = m_measureLatency;
}

void PulsePlayback::Stopping()
{
    // From here on Lost() and Resume() return early, so ending the stream on purpose is not
    // recorded as a loss.
    m_stopping = true;
    if (m_stream) {
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    }
}

void PulsePlayback::Ended()
{
    m_stream = nullptr;
    m_pulse = nullptr;
    m_ready = false;
}

void PulsePlayback::OnWrite(pa_stream*, std::size_t bytes, void* self)
{
    auto* playback = static_cast<PulsePlayback*>(self);
    if (!playback->m_corked && !playback->m_failed.load(std::memory_order_relaxed))
        playback->Fill(bytes);
}

void PulsePlayback::OnUnderflow(pa_stream*, void* self)
{
    auto* playback = static_cast<PulsePlayback*>(self);
    if (!playback->m_corked)
        playback->m_underruns.fetch_add(1, std::memory_order_relaxed);
}

void PulsePlayback::OnTimingInfo(pa_stream* s, int success, void* self)
{
    auto* playback = static_cast<PulsePlayback*>(self);
    // Cleared on failure too, or MeasureLatency() would take the request as still under way and
    // send no other.
    playback->m_timingPending = false;
    pa_usec_t latency = 0;
    int negative = 0;
    if (success && pa_stream_get_latency(s, &latency, &negative) == 0)
        playback->m_latencyUs.store(negative ? -static_cast<std::int64_t>(latency) : static_cast<std::int64_t>(latency),
                                    std::memory_order_relaxed);
}

void PulsePlayback::Fill(std::size_t bytes)
{
    m_wake.Seen();
    bool awake = true;
    while (bytes >= FRAME_BYTES) {
        // Caps a block at m_requestFrames, which PulseStream::Start() clamps to 1..512 so that it
        // fits m_left and m_right. With 110 frames and a request of 1600 bytes (200 frames of 8
        // bytes), the loop writes 110 and then 90 frames, with m_laterFrames at 200 and then 90.
        const std::size_t asked = std::min(bytes, static_cast<std::size_t>(m_requestFrames) * FRAME_BYTES);
        std::size_t size = asked;
        void* data = nullptr;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data || size < FRAME_BYTES) {
            Lost("the sound server refused the game's sound");
            return;
        }
        // The server may offer a larger buffer than asked for; the render buffers hold only this much.
        size = std::min(size, asked);
        const int frames = static_cast<int>(size / FRAME_BYTES);
        m_laterFrames = static_cast<int>(bytes / FRAME_BYTES);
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

void PulsePlayback::Sleep()
{
    // The handshake can refuse; the stream then stays uncorked and goes on being filled.
    if (!m_wake.Sleep())
        return;
    m_corked = true;
    // The silence still buffered is dropped so the next sound starts at once.
    if (!Detach(pa_stream_cork(m_stream, 1, nullptr, nullptr)) || !Detach(pa_stream_flush(m_stream, nullptr, nullptr)))
        Lost("the sound server refused to pause the game's stream");
}

void PulsePlayback::Wake()
{
    if (m_failed.load(std::memory_order_relaxed))
        return;
    m_wake.Post();
}

void PulsePlayback::Resume()
{
    // A wake-up that finds the stream already playing ends here, as the server's own requests keep
    // it filled.
    if (!m_corked || !m_ready || m_stopping || m_failed.load())
        return;
    // Cleared before Fill(), which may put the stream back to sleep and set it again.
    m_corked = false;
    if (!Detach(pa_stream_cork(m_stream, 0, nullptr, nullptr))) {
        Lost("the sound server refused to resume the game's stream");
        return;
    }
    m_latencyWanted = m_measureLatency;
    const std::size_t writable = pa_stream_writable_size(m_stream);
    if (writable == static_cast<std::size_t>(-1)) {
        Lost("the sound server refused the game's sound");
        return;
    }
    Fill(writable);
}

// Real-time scheduling keeps a busy machine from holding the thread back past the server's requests;
// it needs the privilege (CAP_SYS_NICE or an RLIMIT_RTPRIO), and without it the thread stays as it is.
void PulsePlayback::RaisePriority()
{
    sched_param parameters{};
    parameters.sched_priority = REALTIME_PRIORITY;
    m_realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &parameters) == 0;
}

// Asks for the latency once the data just written is on its way: without an answer the figure just
// stays as it was.
void PulsePlayback::MeasureLatency()
{
    // One request at a time: m_latencyWanted stays set, so a later Fill() tries again.
    if (m_timingPending)
        return;
    m_latencyWanted = false;
    m_timingPending = Detach(pa_stream_update_timing_info(m_stream, &PulsePlayback::OnTimingInfo, this));
}

void PulsePlayback::Lost(const char* what)
{
    if (m_stopping || m_failed.load())
        return;
    // Error and reason are stored before m_failed, so a thread that sees m_failed set finds both.
    // The early return above keeps the first loss and a single call of m_lost.
    m_lostError = m_pulse ? pa_context_errno(m_pulse) : PA_OK;
    m_lostWhat = what;
    m_failed = true;
    if (m_lost)
        m_lost(m_context);
}

std::string PulsePlayback::Loss() const
{
    const char* what = m_lostWhat.load();
    if (!what)
        return {};
    const char* error = pa_strerror(m_lostError.load());
    return std::string(what) + " (" + (error ? error : "unknown error") + ")";
}
