#include "FluidSynthOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include <fluidsynth.h>
#include <malloc.h>

#include "FluidLog.h"
#include "GlibWarningsMuted.h"
#include "ShortMessage.h"

namespace {

constexpr const char* DEBIAN_SF2 = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char* DEBIAN_SF3 = "/usr/share/sounds/sf3/default-GM.sf3";
constexpr const char* FIX_HINT = "install fluid-soundfont-gm or start with --soundfont FILE";
// Output quieter than this (about -94 dBFS) counts as silence.
constexpr float SILENCE = 2e-5f;
// After this much silence the synthesizer is not rendered, and the server's stream sleeps, until the
// next message.
constexpr int IDLE_AFTER_FRAMES = CFluidSynthOutput::SAMPLE_RATE / 2;
constexpr std::int64_t NS_PER_SECOND = 1'000'000'000;
// Allocations from this size on are mapped on their own (glibc's initial threshold, kept fixed).
constexpr int SAMPLE_MMAP_THRESHOLD = 128 * 1024;
// FluidSynth renders, and takes messages, in steps of this many frames.
constexpr std::int64_t FLUID_STEP = 64;

void Report(const std::string& line)
{
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
}

// The step boundary nearest `frame`, and the first at or after it.
std::int64_t NearestStep(std::int64_t frame)
{
    return (frame + FLUID_STEP / 2) / FLUID_STEP * FLUID_STEP;
}

std::int64_t NextStep(std::int64_t frame)
{
    return (frame + FLUID_STEP - 1) / FLUID_STEP * FLUID_STEP;
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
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
    m_pendingProgram.fill(NO_PROGRAM);
    m_onWarmChannel.fill(NO_PROGRAM);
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
    m_queueing = m_driverRunning || m_options.audioDrivers.empty();
    LoadSoundfont();
    ArmFluidErrorReport();
    KeepProgramsWarm();
}

void CFluidSynthOutput::StartAudioDriver()
{
    for (const std::string& name : m_options.audioDrivers) {
        const bool started = name == "pulseaudio" ? StartPulseStream() : StartFluidDriver(name);
        if (started) {
            std::lock_guard lock(m_mutex);
            m_driverName = name;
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
    config.measureLatency = m_options.probe != nullptr;
    // Running before Start() returns: the stream may render as soon as it exists.
    m_driverRunning = true;
    if (!m_pulse.Start(config, &CFluidSynthOutput::PulseCallback, this)) {
        m_driverRunning = false;
        return false;
    }
    const CPulseStream::Granted granted = m_pulse.Buffer();
    if (m_options.probe)
        m_options.probe->OutputStarted("pulseaudio", SAMPLE_RATE, granted.bufferFrames, granted.requestFrames);
    return true;
}

bool CFluidSynthOutput::StartFluidDriver(const std::string& name)
{
    const bool set = SetStr(m_settings, "audio.driver", name) &&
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
    if (m_options.probe)
        m_options.probe->OutputStarted(name, SAMPLE_RATE, ALSA_PERIODS * ALSA_PERIOD_FRAMES, ALSA_PERIOD_FRAMES);
    return true;
}

void CFluidSynthOutput::LoadSoundfont()
{
    std::vector<std::string> candidates;
    if (m_options.systemSoundfonts) {
        candidates = {DEBIAN_SF2, DEBIAN_SF3};
        char* fluidDefault = nullptr;
        if (fluid_settings_dupstr(m_settings, "synth.default-soundfont", &fluidDefault) == FLUID_OK && fluidDefault) {
            candidates.emplace_back(fluidDefault);
            fluid_free(fluidDefault);
        }
    }
    const auto found = std::find_if(candidates.begin(), candidates.end(), IsFile);
    const std::string& given = m_options.soundfont;
    std::string path;
    if (IsFile(given)) {
        path = given;
    } else if (!given.empty() && found != candidates.end()) {
        Report("soundfont " + given + " not found, using " + *found);
        path = *found;
    } else if (!given.empty()) {
        Report("soundfont " + given + " not found and no General MIDI soundfont installed, notes are silent: " +
               FIX_HINT);
    } else if (found != candidates.end()) {
        path = *found;
    } else {
        Report(std::string("no General MIDI soundfont found, notes are silent: ") + FIX_HINT);
    }
    if (path.empty()) {
        SetState(SoundfontState::Missing);
        return;
    }
    int loaded = FLUID_FAILED;
    {
        const CGlibWarningsMuted muted;
        // No channel takes an instrument at loading: each gets one with its first program change, so
        // the samples of presets the game never plays (the drum kit on channel 10 above all) are
        // never loaded.
        loaded = fluid_synth_sfload(m_synth, path.c_str(), 0);
    }
    if (loaded == FLUID_FAILED) {
        Report("soundfont " + path + " could not be loaded (damaged or not a SoundFont), notes are silent: " +
               FIX_HINT);
        SetState(SoundfontState::Failed);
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

bool CFluidSynthOutput::AllWarm() const
{
    return std::all_of(m_warm.begin(), m_warm.end(), [this](int program) {
        return std::find(m_onWarmChannel.begin(), m_onWarmChannel.end(), program) != m_onWarmChannel.end();
    });
}

void CFluidSynthOutput::KeepProgramsWarm()
{
    for (;;) {
        std::vector<int> wanted;
        std::array<int, WARM_CHANNELS.size()> onChannel;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || (m_state == SoundfontState::Ready && !AllWarm()); });
            if (m_stop)
                return;
            wanted = m_warm;
            onChannel = m_onWarmChannel;
        }
        for (int program : wanted) {
            if (std::find(onChannel.begin(), onChannel.end(), program) != onChannel.end())
                continue;
            for (std::size_t i = 0; i < onChannel.size(); ++i) {
                if (std::find(wanted.begin(), wanted.end(), onChannel[i]) != wanted.end())
                    continue;
                // A program missing from the soundfont just stays cold; its notes report it.
                fluid_synth_program_change(m_synth, WARM_CHANNELS[i], program);
                onChannel[i] = program;
                break;
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_onWarmChannel = onChannel;
        }
        m_changed.notify_all();
    }
}

void CFluidSynthOutput::Remember(int program)
{
    {
        std::lock_guard lock(m_mutex);
        auto at = std::find(m_warm.begin(), m_warm.end(), program);
        if (!m_warm.empty() && at == m_warm.begin())
            return;
        if (at != m_warm.end())
            m_warm.erase(at);
        m_warm.insert(m_warm.begin(), program);
        if (m_warm.size() > WARM_CHANNELS.size())
            m_warm.pop_back();
    }
    m_changed.notify_all();
}

void CFluidSynthOutput::PreloadProgram(std::int32_t program)
{
    if (m_opened && program >= 0 && program <= 127)
        Remember(program);
}

void CFluidSynthOutput::NoteLength(std::uint8_t note, std::int32_t milliseconds)
{
    // Without an audio thread taking the queue the note-off ends the note when it comes.
    if (!m_opened || !m_ready || !m_queueing || milliseconds < 0)
        return;
    const ShortMessage end{ShortMessage::Kind::NoteOff, 0, note & 0x7F, 0};
    m_queue.Push({end, m_options.clock(), std::int64_t{milliseconds} * SAMPLE_RATE / 1000});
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
        if (m_options.probe)
            m_options.probe->ProgramSent(m.data1);
        Remember(m.data1);
        break;
    case ShortMessage::Kind::NoteOn:
        if (m_options.probe)
            m_options.probe->NoteOnSending(m.data1);
        break;
    case ShortMessage::Kind::NoteOff:
        if (m_options.probe)
            m_options.probe->NoteOffSending(m.data1);
        break;
    case ShortMessage::Kind::Other:
        return;
    }
    // Without an audio output nothing takes the queue (nor once it is full after the output died).
    if (!m_queueing || !m_queue.Push({m, stampNs}))
        Apply(m);
    m_activity = true;
    if (m_options.probe)
        m_options.probe->SynthesizerTook();
    // Only a note wakes the stream: woken by the program change sent just before it, the stream could
    // fill its buffer with silence ahead of the note.
    if (m.kind == ShortMessage::Kind::NoteOn)
        m_pulse.Wake();
}

// Runs on the audio thread, or on the control thread when no audio thread takes the messages.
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
    while (m_queue.Front())
        m_queue.Pop();
    for (auto& channel : m_started)
        channel.fill(SoundingNote{});
    m_plannedEnd = {};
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
    m_changed.wait_for(lock, timeout, [this] { return m_state != SoundfontState::Loading && AllWarm(); });
    std::vector<int> programs;
    for (int program : m_onWarmChannel)
        if (program != NO_PROGRAM)
            programs.push_back(program);
    std::sort(programs.begin(), programs.end());
    return programs;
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
    if (m_options.probe)
        m_options.probe->BlockStarting();
    if (m_activity.exchange(false))
        m_silentFrames = 0;
    // Until the worker has made the synthesizer only the feedback sound plays.
    if (m_synthMade && (EndsPending() || m_silentFrames < IDLE_AFTER_FRAMES)) {
        const std::int64_t start = m_synthFrames;
        const std::int64_t end = start + frames;
        constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();
        for (;;) {
            const CTimedMessageQueue::Entry* entry = m_queue.Front();
            const std::int64_t entryAt = entry ? std::max(m_synthFrames, DueFrame(*entry)) : NEVER;
            const std::int64_t plannedAt = m_plannedEnd.frame >= 0 ? std::max(m_synthFrames, m_plannedEnd.frame) : NEVER;
            // A queued note-off due in a later block holds back the messages after it.
            const std::int64_t at = std::min(entryAt, plannedAt);
            if (at >= end)
                break;
            const auto done = static_cast<int>(m_synthFrames - start);
            Synthesize(static_cast<int>(at - m_synthFrames), left + done, right + done);
            if (plannedAt <= entryAt) {
                EndPlannedNote();
            } else {
                ApplyQueued(*entry);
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
    if (m_options.probe)
        m_options.probe->BlockDone(left, right, frames, m_pulse.ReportedLatencyUs());
    return m_silentFrames < IDLE_AFTER_FRAMES;
}

// The frame at which a queued message takes effect: a note-off that ends a note started here falls
// as long after that note's first frame as it arrived after the note-on, to the nearest of
// FluidSynth's 64-frame steps; everything else takes effect at once.
std::int64_t CFluidSynthOutput::DueFrame(const CTimedMessageQueue::Entry& entry) const
{
    const ShortMessage& m = entry.message;
    if (m.kind != ShortMessage::Kind::NoteOff || entry.lengthFrames >= 0)
        return m_synthFrames;
    const SoundingNote& started = m_started[static_cast<std::size_t>(m.channel)][static_cast<std::size_t>(m.data1)];
    if (started.frame < 0)
        return m_synthFrames;
    const std::int64_t held = (entry.stampNs - started.stampNs) * SAMPLE_RATE / NS_PER_SECOND;
    return NearestStep(started.frame + held);
}

bool CFluidSynthOutput::EndsPending() const
{
    return m_queue.Front() || m_plannedEnd.frame >= 0;
}

// Runs on the audio thread: applies a queued message, keeping where each note started and when the
// note with an announced length ends.
void CFluidSynthOutput::ApplyQueued(const CTimedMessageQueue::Entry& entry)
{
    const ShortMessage& m = entry.message;
    if (m.kind != ShortMessage::Kind::NoteOn && m.kind != ShortMessage::Kind::NoteOff) {
        Apply(m);
        return;
    }
    SoundingNote& started = m_started[static_cast<std::size_t>(m.channel)][static_cast<std::size_t>(m.data1)];
    if (entry.lengthFrames >= 0) {
        if (started.frame >= 0)
            m_plannedEnd = {NearestStep(started.frame + entry.lengthFrames), m.channel, m.data1};
        return;
    }
    if (m_plannedEnd.channel == m.channel && m_plannedEnd.key == m.data1)
        m_plannedEnd = {};
    // FluidSynth starts a note at the beginning of its next step.
    started = m.kind == ShortMessage::Kind::NoteOn ? SoundingNote{NextStep(m_synthFrames), entry.stampNs} : SoundingNote{};
    Apply(m);
}

// Runs on the audio thread: the note with an announced length has sounded that long.
void CFluidSynthOutput::EndPlannedNote()
{
    fluid_synth_noteoff(m_synth, m_plannedEnd.channel, m_plannedEnd.key);
    m_started[static_cast<std::size_t>(m_plannedEnd.channel)][static_cast<std::size_t>(m_plannedEnd.key)] = {};
    m_plannedEnd = {};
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
