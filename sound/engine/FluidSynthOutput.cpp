#include "FluidSynthOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include <fluidsynth.h>
#include <malloc.h>

#include "FluidLog.h"
#include "GlibWarningsMuted.h"
#include "ShortMessage.h"
#include "SoundfontChoice.h"

namespace {

constexpr const char* DEBIAN_SF2 = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char* DEBIAN_SF3 = "/usr/share/sounds/sf3/default-GM.sf3";
// Output quieter than this (about -94 dBFS) counts as silence.
constexpr float SILENCE = 2e-5f;
// After this much silence the synthesizer is not rendered, and the server's stream sleeps, until the
// next message.
constexpr int IDLE_AFTER_FRAMES = CFluidSynthOutput::SAMPLE_RATE / 2;
// Allocations from this size on are mapped on their own (glibc's initial threshold, kept fixed).
constexpr int SAMPLE_MMAP_THRESHOLD = 128 * 1024;
// How long to wait between tries to reach a sound server that did not answer.
constexpr std::chrono::seconds SERVER_RETRY{1};
// FluidSynth's ALSA driver plays on the card's own default device: ALSA's "default" may be a plug-in
// leading to the sound server (PulseAudio's, PipeWire's), which waits for it without a time-out.
constexpr const char* ALSA_DEVICE = "sysdefault";

void Report(const std::string& line)
{
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
}

bool SetInt(fluid_settings_t* settings, const char* name, int value)
{
    return fluid_settings_setint(settings, name, value) == FLUID_OK;
}

bool SetNum(fluid_settings_t* settings, const char* name, double value)
{
    return fluid_settings_setnum(settings, name, value) == FLUID_OK;
}

bool SetStr(fluid_settings_t* settings, const char* name, const std::string& value)
{
    return fluid_settings_setstr(settings, name, value.c_str()) == FLUID_OK;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace

CFluidSynthOutput::CFluidSynthOutput(Options options) : m_options(std::move(options))
{
    // A probe that is off answers every hook with one test of a flag.
    static CLatencyProbe off;
    if (!m_options.probe)
        m_options.probe = &off;
    m_pendingProgram.fill(NO_PROGRAM);
}

CFluidSynthOutput::~CFluidSynthOutput()
{
    Close();
}

void CFluidSynthOutput::Open()
{
    if (m_opened)
        return;
    m_opened = true;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_state = SoundfontState::Loading;
    }
    m_pulse.AllowStart();
    InstallFluidLog();
    DisarmFluidErrorReport();
    // The samples of each program are loaded and freed again as programs change, in blocks of many
    // sizes. With glibc's adaptive threshold (raised to the largest block freed so far) they would
    // come from the heap, whose holes then keep growing; mapped, each goes back to the system. An
    // allocator that replaces glibc's (AddressSanitizer's) ignores this and says so: nothing to report.
    (void)mallopt(M_MMAP_THRESHOLD, SAMPLE_MMAP_THRESHOLD);
    m_worker = std::thread(&CFluidSynthOutput::WorkerMain, this);
}

bool CFluidSynthOutput::CreateSynth()
{
    m_settings = new_fluid_settings();
    if (!m_settings)
        return false;
    const bool set = SetNum(m_settings, "synth.sample-rate", SAMPLE_RATE) &&
                     SetNum(m_settings, "synth.gain", SYNTH_GAIN) &&
                     SetInt(m_settings, "synth.dynamic-sample-loading", 1) &&
                     SetInt(m_settings, "synth.polyphony", 64) &&
                     SetInt(m_settings, "synth.lock-memory", 0);
    if (!set)
        return false;
    m_synth = new_fluid_synth(m_settings);
    return m_synth != nullptr;
}

void CFluidSynthOutput::WorkerMain()
{
    if (!CreateSynth()) {
        Report("FluidSynth could not be set up, the game is silent");
        delete_fluid_synth(m_synth);
        delete_fluid_settings(m_settings);
        m_synth = nullptr;
        m_settings = nullptr;
        SetState(SoundfontState::Failed);
        return;
    }
    m_synthMade = true;
    StartAudioDriver();
    m_queueing = m_driverRunning || m_awaitingServer || m_options.audioDrivers.empty();
    if (Stopping())
        return;
    LoadSoundfont();
    ArmFluidErrorReport();
    KeepProgramsWarm();
}

void CFluidSynthOutput::StartAudioDriver()
{
    for (const std::string& name : m_options.audioDrivers) {
        if (Stopping())
            return;
        const bool started = name == "pulseaudio" ? StartPulseStream() : StartFluidDriver(name);
        if (started) {
            std::lock_guard lock(m_mutex);
            m_driverName = name;
            return;
        }
        // A server that is there but silent (stopped, hung) is not bypassed: the other outputs may
        // lead back to it, and it may come back.
        if (name == "pulseaudio" && m_pulse.TimedOut()) {
            Report("the sound server did not answer within " + std::to_string(SERVER_TIMEOUT_MS / 1000) +
                   " s, the game goes on silently until it does: if it was stopped, continue it (kill -CONT), "
                   "else restart it (PulseAudio or PipeWire)");
            m_awaitingServer = true;
            return;
        }
    }
    if (!m_options.audioDrivers.empty())
        Report("no audio output (tried " + Joined(m_options.audioDrivers) +
               "), the game is silent: start a sound server (PulseAudio or PipeWire) or check the sound card");
}

bool CFluidSynthOutput::StartPulseStream()
{
    CPulseStream::Config config;
    config.rate = SAMPLE_RATE;
    config.bufferFrames = PULSE_BUFFER_FRAMES;
    config.requestFrames = PULSE_REQUEST_FRAMES;
    config.measureLatency = m_options.probe->On();
    config.connectTimeoutMs = SERVER_TIMEOUT_MS;
    // Running before Start() returns: the stream may render as soon as it exists.
    m_driverRunning = true;
    if (!m_pulse.Start(config, &CFluidSynthOutput::PulseCallback, this)) {
        m_driverRunning = false;
        return false;
    }
    const CPulseStream::Granted granted = m_pulse.Buffer();
    m_options.probe->OutputStarted("pulseaudio", SAMPLE_RATE, granted.bufferFrames, granted.requestFrames);
    return true;
}

bool CFluidSynthOutput::StartFluidDriver(const std::string& name)
{
    const bool set = SetStr(m_settings, "audio.driver", name) &&
                     (name != "alsa" || SetStr(m_settings, "audio.alsa.device", ALSA_DEVICE)) &&
                     SetInt(m_settings, "audio.period-size", ALSA_PERIOD_FRAMES) &&
                     SetInt(m_settings, "audio.periods", ALSA_PERIODS);
    if (!set)
        return false;
    m_driverRunning = true;
    fluid_audio_driver_t* driver = new_fluid_audio_driver2(m_settings, &CFluidSynthOutput::AudioCallback, this);
    if (!driver) {
        m_driverRunning = false;
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_driver = driver;
    }
    m_options.probe->OutputStarted(name, SAMPLE_RATE, ALSA_PERIODS * ALSA_PERIOD_FRAMES, ALSA_PERIOD_FRAMES);
    return true;
}

bool CFluidSynthOutput::Stopping()
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void CFluidSynthOutput::RetryServer()
{
    if (!StartPulseStream())
        return;
    m_awaitingServer = false;
    std::lock_guard lock(m_mutex);
    m_driverName = "pulseaudio";
}

void CFluidSynthOutput::LoadSoundfont()
{
    std::vector<std::string> defaults;
    if (m_options.systemSoundfonts) {
        defaults = {DEBIAN_SF2, DEBIAN_SF3};
        char* fluidDefault = nullptr;
        if (fluid_settings_dupstr(m_settings, "synth.default-soundfont", &fluidDefault) == FLUID_OK && fluidDefault) {
            defaults.emplace_back(fluidDefault);
            fluid_free(fluidDefault);
        }
    }
    bool loadFailed = false;
    const SoundfontChoice choice = ChooseSoundfont(m_options.soundfont, defaults, [&](const std::string& path) {
        const CGlibWarningsMuted muted;
        // No channel takes an instrument at loading: each gets one with its first program change, so
        // the samples of presets the game never plays (the drum kit on channel 10 above all) are
        // never loaded.
        const bool loaded = fluid_synth_sfload(m_synth, path.c_str(), 0) != FLUID_FAILED;
        loadFailed = loadFailed || !loaded;
        return loaded;
    });
    if (!choice.report.empty())
        Report(choice.report);
    if (choice.path.empty()) {
        SetState(loadFailed ? SoundfontState::Failed : SoundfontState::Missing);
        return;
    }
    // Parsing the soundfont leaves megabytes of freed heap behind; give them back to the system.
    malloc_trim(0);
    SetState(SoundfontState::Ready);
}

void CFluidSynthOutput::SetState(SoundfontState state)
{
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    m_ready = state == SoundfontState::Ready;
    m_changed.notify_all();
}

void CFluidSynthOutput::KeepProgramsWarm()
{
    for (;;) {
        std::vector<ReadyPrograms::Load> loads;
        {
            std::unique_lock lock(m_mutex);
            const auto due = [this] { return m_stop || (m_state == SoundfontState::Ready && !m_warm.AllLoaded()); };
            if (!m_awaitingServer) {
                m_changed.wait(lock, due);
            } else if (!m_changed.wait_for(lock, SERVER_RETRY, due)) {
                lock.unlock();
                RetryServer();
                continue;
            }
            if (m_stop)
                return;
            loads = m_warm.Plan();
        }
        // A program missing from the soundfont just stays cold; its notes report it.
        for (const ReadyPrograms::Load& load : loads)
            fluid_synth_program_change(m_synth, WARM_CHANNELS[load.slot], load.program);
        {
            std::lock_guard lock(m_mutex);
            for (const ReadyPrograms::Load& load : loads)
                m_warm.Loaded(load);
        }
        m_changed.notify_all();
    }
}

void CFluidSynthOutput::Remember(int program)
{
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        changed = m_warm.Use(program);
    }
    if (changed)
        m_changed.notify_all();
}

void CFluidSynthOutput::PreloadProgram(std::int32_t program)
{
    if (m_opened && program >= 0 && program <= 127)
        Remember(program);
}

void CFluidSynthOutput::NoteLength(std::uint8_t note, std::int32_t milliseconds)
{
    // Without an audio thread taking the queue, or while it is full, the note-off ends the note.
    if (!m_opened || !m_ready || !m_queueing || m_leaving || milliseconds < 0)
        return;
    const ShortMessage end{ShortMessage::Kind::NoteOff, 0, note & 0x7F, 0};
    (void)m_queue.Push({end, m_options.clock(), m_timing.FramesInMs(milliseconds)});
}

void CFluidSynthOutput::ShortMsg(std::uint32_t message)
{
    if (!m_opened)
        return;
    const ShortMessage m = ShortMessage::Decode(message);
    if (!m_ready) {
        if (m.kind == ShortMessage::Kind::ProgramChange)
            m_pendingProgram[m.channel] = m.data1;
        return;
    }
    const std::int64_t stamp = m_options.clock();
    for (std::size_t channel = 0; channel < m_pendingProgram.size(); ++channel) {
        if (m_pendingProgram[channel] != NO_PROGRAM) {
            Send({ShortMessage::Kind::ProgramChange, static_cast<int>(channel), m_pendingProgram[channel], 0}, stamp);
            m_pendingProgram[channel] = NO_PROGRAM;
        }
    }
    Send(m, stamp);
}

void CFluidSynthOutput::Send(const ShortMessage& m, std::int64_t stampNs)
{
    switch (m.kind) {
    case ShortMessage::Kind::ProgramChange:
        m_options.probe->ProgramSent(m.data1);
        Remember(m.data1);
        break;
    case ShortMessage::Kind::NoteOn:
        m_options.probe->NoteOnSending(m.data1);
        break;
    case ShortMessage::Kind::NoteOff:
        m_options.probe->NoteOffSending(m.data1);
        break;
    case ShortMessage::Kind::Other:
        return;
    }
    // Without an audio output nothing would ever render what the synthesizer is given.
    if (m_queueing)
        Queue(m, stampNs);
    m_activity = true;
    m_options.probe->SynthesizerTook();
    // Only a note wakes the stream: woken by the program change sent just before it, the stream could
    // fill its buffer with silence ahead of the note.
    if (m.kind == ShortMessage::Kind::NoteOn)
        m_pulse.Wake();
}

// Messages reach the audio thread in the order sent: once one had to be left in the table of latest
// states, the following ones go there too until the audio thread has taken them all.
void CFluidSynthOutput::Queue(const ShortMessage& m, std::int64_t stampNs)
{
    if (m_leaving && m_latest.AllTaken())
        m_leaving = false;
    if (!m_leaving && m_queue.Push({m, stampNs}))
        return;
    m_leaving = true;
    m_latest.Leave(m);
}

// Runs on the audio thread.
void CFluidSynthOutput::Apply(const ShortMessage& m)
{
    switch (m.kind) {
    case ShortMessage::Kind::ProgramChange:
        if (fluid_synth_program_change(m_synth, m.channel, m.data1) != FLUID_OK && !m_programFailed.exchange(true))
            Report("the soundfont has no instrument for program " + std::to_string(m.data1) +
                   ", such notes are silent");
        break;
    case ShortMessage::Kind::NoteOn:
        if (fluid_synth_noteon(m_synth, m.channel, m.data1, m.data2) != FLUID_OK && !m_noteFailed.exchange(true))
            Report("the synthesizer could not start note " + std::to_string(m.data1));
        break;
    case ShortMessage::Kind::NoteOff:
        // Fails harmlessly for a note that is not sounding (one sent before the soundfont was ready).
        fluid_synth_noteoff(m_synth, m.channel, m.data1);
        break;
    case ShortMessage::Kind::Other:
        break;
    }
}

void CFluidSynthOutput::PlayFeedback(int soundId)
{
    if (m_player.Start(soundId)) {
        m_activity = true;
        m_pulse.Wake();
    }
}

void CFluidSynthOutput::Close()
{
    if (!m_opened)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // A server that does not answer is not waited for.
    m_pulse.CancelStart();
    m_worker.join();
    DisarmFluidErrorReport();
    m_pulse.Stop();
    delete_fluid_audio_driver(m_driver);
    m_driverRunning = false;
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
    m_driver = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
    m_ready = false;
    m_synthMade = false;
    m_synthFrames = 0;
    m_queueing = false;
    m_awaitingServer = false;
    while (m_queue.Front())
        m_queue.Pop();
    m_latest.Take([](const ShortMessage&) {});
    m_leaving = false;
    m_timing.Clear();
    m_opened = false;
}

CFluidSynthOutput::SoundfontState CFluidSynthOutput::WaitForSoundfont(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_state != SoundfontState::Loading; });
    return m_state;
}

std::vector<int> CFluidSynthOutput::WaitForWarmPrograms(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_state != SoundfontState::Loading && m_warm.AllLoaded(); });
    return m_warm.LoadedPrograms();
}

std::string CFluidSynthOutput::AudioDriver()
{
    std::lock_guard lock(m_mutex);
    return m_driverName;
}

void CFluidSynthOutput::Render(int frames, float* left, float* right)
{
    if (m_driverRunning || !m_opened) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    RenderBlock(frames, left, right);
}

bool CFluidSynthOutput::PulseCallback(void* data, int frames, float* left, float* right)
{
    return static_cast<CFluidSynthOutput*>(data)->RenderBlock(frames, left, right);
}

int CFluidSynthOutput::AudioCallback(void* data, int frames, int, float*[], int nout, float* out[])
{
    if (nout < 2)
        return FLUID_FAILED;
    static_cast<CFluidSynthOutput*>(data)->RenderBlock(frames, out[0], out[1]);
    return FLUID_OK;
}

bool CFluidSynthOutput::RenderBlock(int frames, float* left, float* right)
{
    // fluid_synth_process() adds to the buffers; start from silence whatever the driver left there.
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    m_options.probe->BlockStarting();
    if (m_activity.exchange(false))
        m_silentFrames = 0;
    // Until the worker has made the synthesizer only the feedback sound plays.
    if (m_synthMade && (EndsPending() || m_silentFrames < IDLE_AFTER_FRAMES)) {
        const std::int64_t start = m_synthFrames;
        const std::int64_t end = start + frames;
        const std::int64_t nowNs = m_options.clock();
        constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();
        for (;;) {
            const CTimedMessageQueue::Entry* entry = m_queue.Front();
            if (entry && PressIsOver(*entry, nowNs)) {
                m_queue.Pop();
                continue;
            }
            // What was left while the queue was full follows everything queued before it.
            if (!entry && m_latest.Waiting()) {
                m_latest.Take([this, nowNs](const ShortMessage& m) { ApplyQueued({m, nowNs}, nowNs); });
                continue;
            }
            const std::int64_t entryAt = entry ? DueFrame(*entry) : NEVER;
            const std::int64_t planned = m_timing.Planned().frame;
            const std::int64_t plannedAt = planned >= 0 ? std::max(m_synthFrames, planned) : NEVER;
            // A queued note-off due in a later block holds back the messages after it.
            const std::int64_t at = std::min(entryAt, plannedAt);
            if (at >= end)
                break;
            const auto done = static_cast<int>(m_synthFrames - start);
            Synthesize(static_cast<int>(at - m_synthFrames), left + done, right + done);
            if (plannedAt <= entryAt) {
                EndPlannedNote();
            } else {
                ApplyQueued(*entry, nowNs);
                m_queue.Pop();
            }
        }
        const auto done = static_cast<int>(m_synthFrames - start);
        Synthesize(frames - done, left + done, right + done);
        m_limiter.Process(left, right, frames);
    }
    bool sounding = m_player.MixInto(left, right, frames);
    for (int i = 0; i < frames && !sounding; ++i)
        sounding = std::abs(left[i]) > SILENCE || std::abs(right[i]) > SILENCE;
    // A note-off still queued or planned keeps the output awake until it is due.
    m_silentFrames = sounding || EndsPending() ? 0 : std::min(m_silentFrames + frames, IDLE_AFTER_FRAMES);
    m_options.probe->BlockDone(left, right, frames, m_pulse.ReportedLatencyUs());
    return m_silentFrames < IDLE_AFTER_FRAMES;
}

// The frame at which a queued message takes effect: a note-off that ends a note started here falls
// by the notes' timing; everything else takes effect at once.
std::int64_t CFluidSynthOutput::DueFrame(const CTimedMessageQueue::Entry& entry) const
{
    const ShortMessage& m = entry.message;
    if (m.kind != ShortMessage::Kind::NoteOff || entry.lengthFrames >= 0)
        return m_synthFrames;
    return m_timing.NoteOffFrame(m.channel, m.data1, entry.stampNs, m_synthFrames);
}

bool CFluidSynthOutput::EndsPending() const
{
    return m_queue.Front() || m_timing.Planned().frame >= 0 || m_latest.Waiting();
}

// Whether a queued note-on waited so long that the output must have stood still, and its note-off
// already waits behind it (queued, or left while the queue was full): the key was pressed and
// released meanwhile, and the note is not played late (its note-off then ends nothing).
bool CFluidSynthOutput::PressIsOver(const CTimedMessageQueue::Entry& entry, std::int64_t nowNs) const
{
    const ShortMessage& m = entry.message;
    if (m.kind != ShortMessage::Kind::NoteOn || !m_timing.Stalled(entry.stampNs, nowNs))
        return false;
    const std::size_t size = m_queue.Size();
    for (std::size_t i = 1; i < size; ++i) {
        const CTimedMessageQueue::Entry& later = m_queue.Peek(i);
        const ShortMessage& n = later.message;
        const bool note = n.kind == ShortMessage::Kind::NoteOn || n.kind == ShortMessage::Kind::NoteOff;
        if (note && later.lengthFrames < 0 && n.channel == m.channel && n.data1 == m.data1)
            return n.kind == ShortMessage::Kind::NoteOff;
    }
    return m_latest.Waiting(m.channel, m.data1);
}

// Runs on the audio thread: applies a queued message, keeping the notes' timing.
void CFluidSynthOutput::ApplyQueued(const CTimedMessageQueue::Entry& entry, std::int64_t nowNs)
{
    const ShortMessage& m = entry.message;
    if (entry.lengthFrames >= 0)
        m_timing.AnnounceLength(m.channel, m.data1, entry.lengthFrames);
    else if (m.kind == ShortMessage::Kind::NoteOn)
        m_timing.NoteOn(m.channel, m.data1, m_synthFrames, entry.stampNs, nowNs);
    else if (m.kind == ShortMessage::Kind::NoteOff)
        m_timing.NoteOff(m.channel, m.data1);
    if (entry.lengthFrames < 0)
        Apply(m);
}

// Runs on the audio thread: the note with an announced length has sounded that long.
void CFluidSynthOutput::EndPlannedNote()
{
    const NoteTiming::PlannedEnd end = m_timing.EndPlanned();
    fluid_synth_noteoff(m_synth, end.channel, end.key);
}

void CFluidSynthOutput::Synthesize(int frames, float* left, float* right)
{
    if (frames <= 0)
        return;
    // Reverb and chorus go into the same two buffers as the dry sound.
    float* effects[] = {left, right, left, right};
    float* dry[] = {left, right};
    fluid_synth_process(m_synth, frames, 4, effects, 2, dry);
    m_synthFrames += frames;
}
