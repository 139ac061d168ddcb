#include "FluidSynthOutput.h"

#include <algorithm>
#include <cstdio>

#include <fluidsynth.h>
#include <malloc.h>

#include "FluidLog.h"
#include "GlibWarningsMuted.h"
#include "ShortMessage.h"
#include "SoundfontChoice.h"

namespace {

constexpr const char* DEBIAN_SF2 = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char* DEBIAN_SF3 = "/usr/share/sounds/sf3/default-GM.sf3";
// Allocations from this size on are mapped on their own (glibc's initial threshold, kept fixed).
constexpr int SAMPLE_MMAP_THRESHOLD = 128 * 1024;
// FluidSynth's ALSA driver plays on the card's own default device: ALSA's "default" may be a plug-in
// leading to the sound server (PulseAudio's, PipeWire's), which waits for it without a time-out.
constexpr const char* ALSA_DEVICE = "sysdefault";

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

void FluidSynthOutput::Report(const std::string& line)
{
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
}

FluidSynthOutput::FluidSynthOutput(Options options) : m_options(std::move(options)) {}

FluidSynthOutput::~FluidSynthOutput()
{
    Close();
}

void FluidSynthOutput::Open()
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
    m_worker = std::thread(&FluidSynthOutput::WorkerMain, this);
}

bool FluidSynthOutput::CreateSynth()
{
    m_settings = new_fluid_settings();
    if (!m_settings)
        return false;
    const bool set = SetNum(m_settings, "synth.sample-rate", SAMPLE_RATE) &&
                     SetNum(m_settings, "synth.gain", SYNTH_GAIN) &&
                     SetInt(m_settings, "synth.dynamic-sample-loading", 1) &&
                     SetInt(m_settings, "synth.polyphony", POLYPHONY) && SetInt(m_settings, "synth.lock-memory", 0);
    if (!set)
        return false;
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth)
        return false;
    const Options::FileCallbacks& file = m_options.soundfontFile;
    if (!file.open)
        return true;
    fluid_sfloader_t* loader = new_fluid_defsfloader(m_settings);
    if (!loader)
        return false;
    if (fluid_sfloader_set_callbacks(loader, file.open, file.read, file.seek, file.tell, file.close) != FLUID_OK) {
        delete_fluid_sfloader(loader);
        return false;
    }
    // Tried before FluidSynth's own loader, which it then owns.
    fluid_synth_add_sfloader(m_synth, loader);
    return true;
}

void FluidSynthOutput::WorkerMain()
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
    m_queueing = m_driverRunning || m_retry.Waiting() || m_options.audioDrivers.empty();
    if (Stopping())
        return;
    LoadSoundfont();
    ArmFluidErrorReport();
    KeepProgramsWarm();
}

void FluidSynthOutput::StartAudioDriver()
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
            m_retry.Begin(ServerRetry::Clock::now());
            return;
        }
    }
    if (m_options.audioDrivers.empty())
        return;
    const bool server = std::find(m_options.audioDrivers.begin(), m_options.audioDrivers.end(), "pulseaudio") !=
                        m_options.audioDrivers.end();
    // With nothing else to play through, a server started later is waited for.
    if (server) {
        Report("no audio output (tried " + Joined(m_options.audioDrivers) +
               "), the game is silent until a sound server starts: start one (PulseAudio or PipeWire) or check "
               "the sound card");
        m_retry.Begin(ServerRetry::Clock::now());
    } else {
        Report("no audio output (tried " + Joined(m_options.audioDrivers) +
               "), the game is silent: check the sound card");
    }
}

bool FluidSynthOutput::StartFluidDriver(const std::string& name)
{
    const bool set = SetStr(m_settings, "audio.driver", name) &&
                     (name != "alsa" || SetStr(m_settings, "audio.alsa.device", ALSA_DEVICE)) &&
                     SetInt(m_settings, "audio.period-size", ALSA_PERIOD_FRAMES) &&
                     SetInt(m_settings, "audio.periods", ALSA_PERIODS);
    if (!set)
        return false;
    m_driverRunning = true;
    fluid_audio_driver_t* driver = new_fluid_audio_driver2(m_settings, &FluidSynthOutput::AudioCallback, this);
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

bool FluidSynthOutput::Stopping()
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void FluidSynthOutput::LoadSoundfont()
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
        const GlibWarningsMuted muted;
        // No channel takes an instrument at loading: each gets one with its first program change, so
        // the samples of presets the game never plays (the drum kit on channel 10 above all) are
        // never loaded.
        const int id = fluid_synth_sfload(m_synth, path.c_str(), 0);
        const bool loaded = id != FLUID_FAILED;
        loadFailed = loadFailed || !loaded;
        if (loaded)
            m_soundfontId = id;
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

void FluidSynthOutput::SetState(SoundfontState state)
{
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    m_ready = state == SoundfontState::Ready;
    m_changed.notify_all();
}

void FluidSynthOutput::KeepProgramsWarm()
{
    for (;;) {
        WatchServer();
        std::vector<ReadyPrograms::Load> loads;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            if (m_state == SoundfontState::Ready && !m_warm.AllLoaded())
                loads = m_warm.Plan();
        }
        if (loads.empty()) {
            if (m_retry.Waiting())
                m_workerWake.WaitFor(m_retry.Left(ServerRetry::Clock::now()));
            else
                m_workerWake.Wait();
            continue;
        }
        // Pinned, a program's samples stay loaded while no channel plays it, and a program change
        // to it on the audio thread loads nothing. A program missing from the soundfont just stays
        // cold; its notes report it.
        bool unpinned = false;
        for (const ReadyPrograms::Load& load : loads) {
            if (load.replaced != ReadyPrograms::NONE) {
                (void)fluid_synth_unpin_preset(m_synth, m_soundfontId, 0, load.replaced);
                unpinned = true;
            }
            (void)fluid_synth_pin_preset(m_synth, m_soundfontId, 0, load.program);
        }
        // The samples of a program let go leave holes in the heap below the top, which free()
        // never gives back: as programs come and go the resident memory would creep.
        if (unpinned)
            malloc_trim(0);
        {
            std::lock_guard lock(m_mutex);
            for (const ReadyPrograms::Load& load : loads)
                m_warm.Loaded(load);
        }
        m_changed.notify_all();
    }
}

void FluidSynthOutput::Close()
{
    if (!m_opened)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_workerWake.Post();
    // A server that does not answer is not waited for.
    m_pulse.CancelStart();
    m_worker.join();
    DisarmFluidErrorReport();
    m_pulse.Stop();
    delete_fluid_audio_driver(m_driver);
    m_driverRunning = false;
    // No audio thread runs now: what it met last is said here.
    ReportAudioFaults();
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
    m_driver = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
    m_ready = false;
    m_synthMade = false;
    m_synthFrames = 0;
    m_queueing = false;
    m_retry.End();
    m_restarted = false;
    while (m_queue.Front())
        m_queue.Pop();
    m_latest.Take([](const ShortMessage&) {});
    m_leaving = false;
    m_timing.Clear();
    {
        // The synthesizer that held the programs' samples is gone.
        std::lock_guard lock(m_mutex);
        m_warm = ReadyPrograms{READY_PROGRAMS};
    }
    m_opened = false;
}

FluidSynthOutput::SoundfontState FluidSynthOutput::WaitForSoundfont(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_state != SoundfontState::Loading; });
    return m_state;
}

std::vector<int> FluidSynthOutput::WaitForWarmPrograms(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_state != SoundfontState::Loading && m_warm.AllLoaded(); });
    return m_warm.LoadedPrograms();
}

std::string FluidSynthOutput::AudioDriver()
{
    std::lock_guard lock(m_mutex);
    return m_driverName;
}
