#include "Synthesizer.h"

#include <cstdio>

#include <fluidsynth.h>
#include <malloc.h>

#include "GlibWarningsMuted.h"
#include "SoundfontChoice.h"

namespace {

constexpr const char* DEBIAN_SF2 = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char* DEBIAN_SF3 = "/usr/share/sounds/sf3/default-GM.sf3";

bool SetInt(fluid_settings_t* settings, const char* name, int value)
{
    return fluid_settings_setint(settings, name, value) == FLUID_OK;
}

bool SetNum(fluid_settings_t* settings, const char* name, double value)
{
    return fluid_settings_setnum(settings, name, value) == FLUID_OK;
}

}  // namespace

Synthesizer::~Synthesizer()
{
    Free();
}

bool Synthesizer::Make(const FileCallbacks& file)
{
    m_settings = new_fluid_settings();
    const bool set = m_settings && SetNum(m_settings, "synth.sample-rate", SAMPLE_RATE) &&
                     SetNum(m_settings, "synth.gain", SYNTH_GAIN) &&
                     SetInt(m_settings, "synth.dynamic-sample-loading", 1) &&
                     SetInt(m_settings, "synth.polyphony", POLYPHONY) && SetInt(m_settings, "synth.lock-memory", 0);
    m_synth = set ? new_fluid_synth(m_settings) : nullptr;
    bool made = m_synth != nullptr;
    if (made && file.open) {
        fluid_sfloader_t* loader = new_fluid_defsfloader(m_settings);
        made = loader &&
               fluid_sfloader_set_callbacks(loader, file.open, file.read, file.seek, file.tell, file.close) == FLUID_OK;
        if (made)
            // Tried before FluidSynth's own loader, which it then owns.
            fluid_synth_add_sfloader(m_synth, loader);
        else
            delete_fluid_sfloader(loader);
    }
    if (!made) {
        Free();
        SetState(SoundfontState::Failed);
    }
    return made;
}

void Synthesizer::LoadSoundfont(const std::string& given, bool systemSoundfonts)
{
    std::vector<std::string> defaults;
    if (systemSoundfonts) {
        defaults = {DEBIAN_SF2, DEBIAN_SF3};
        char* fluidDefault = nullptr;
        if (fluid_settings_dupstr(m_settings, "synth.default-soundfont", &fluidDefault) == FLUID_OK && fluidDefault) {
            defaults.emplace_back(fluidDefault);
            fluid_free(fluidDefault);
        }
    }
    bool loadFailed = false;
    const SoundfontChoice choice = ChooseSoundfont(given, defaults, [&](const std::string& path) {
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
        std::fprintf(stderr, "velmora: %s\n", choice.report.c_str());
    if (choice.path.empty()) {
        SetState(loadFailed ? SoundfontState::Failed : SoundfontState::Missing);
        return;
    }
    // Parsing the soundfont leaves megabytes of freed heap behind; give them back to the system.
    malloc_trim(0);
    SetState(SoundfontState::Ready);
}

bool Synthesizer::PinWanted()
{
    std::vector<ReadyPrograms::Load> loads;
    {
        std::lock_guard lock(m_mutex);
        if (m_state == SoundfontState::Ready && !m_warm.AllLoaded())
            loads = m_warm.Plan();
    }
    if (loads.empty())
        return false;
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
    return true;
}

void Synthesizer::Free()
{
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_soundfontId = -1;
    m_ready = false;
    // The synthesizer that held the programs' samples is gone.
    std::lock_guard lock(m_mutex);
    m_warm = ReadyPrograms{SoundOutput::READY_PROGRAMS};
}

bool Synthesizer::Use(int program)
{
    std::lock_guard lock(m_mutex);
    return m_warm.Use(program);
}

Synthesizer::SoundfontState Synthesizer::Soundfont() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::vector<int> Synthesizer::LoadedPrograms() const
{
    std::lock_guard lock(m_mutex);
    return m_warm.LoadedPrograms();
}

bool Synthesizer::AllLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_warm.AllLoaded();
}

void Synthesizer::WaitUntilLoaded(int program, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this, program] {
        return m_interrupted || m_state != SoundfontState::Ready || m_warm.IsLoaded(program);
    });
}

void Synthesizer::Interrupt()
{
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

void Synthesizer::Reset()
{
    m_ready = false;
    std::lock_guard lock(m_mutex);
    m_interrupted = false;
    m_state = SoundfontState::Loading;
}

void Synthesizer::SetState(SoundfontState state)
{
    m_ready = state == SoundfontState::Ready;
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }
    m_changed.notify_all();
}
