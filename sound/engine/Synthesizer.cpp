#include "Synthesizer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <fluidsynth.h>
#include <malloc.h>
#include <sys/stat.h>

#include "GlibWarningsMuted.h"
#include "PitchTable.h"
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

// The file's size in bytes, or 0 when it cannot be had.
std::uint64_t FileBytes(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Whether the soundfont has a preset in bank 0, where General MIDI programs are: a GS soundfont may
// hold only variation banks, and then every program change would fail.
bool HasGeneralMidiBank(fluid_synth_t* synth, int id)
{
    fluid_sfont_t* sfont = fluid_synth_get_sfont_by_id(synth, id);
    if (!sfont)
        return false;
    fluid_sfont_iteration_start(sfont);
    while (fluid_preset_t* preset = fluid_sfont_iteration_next(sfont))
        if (fluid_preset_get_banknum(preset) == 0)
            return true;
    return false;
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

void Synthesizer::LoadSoundfont(const std::string& given, bool systemSoundfonts, const std::string& second)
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
        if (id == FLUID_FAILED) {
            loadFailed = true;
            return SoundfontLoad::Failed;
        }
        if (!HasGeneralMidiBank(m_synth, id)) {
            (void)fluid_synth_sfunload(m_synth, id, 0);
            return SoundfontLoad::NoGeneralMidi;
        }
        m_soundfontIds[Index(NoteSources::Soundfont::Main)] = id;
        return SoundfontLoad::Loaded;
    });
    if (!choice.report.empty())
        std::fprintf(stderr, "velmora: %s\n", choice.report.c_str());
    if (choice.path.empty()) {
        SetState(loadFailed ? SoundfontState::Failed : SoundfontState::Missing);
        return;
    }
    UseSources(choice.path, given, second);
    // Parsing the soundfont leaves megabytes of freed heap behind; give them back to the system.
    malloc_trim(0);
    SetState(SoundfontState::Ready);
}

void Synthesizer::UseSources(const std::string& chosen, const std::string& given, const std::string& second)
{
    // A soundfont the player named plays as it is: the table belongs to the default one.
    if (chosen == given || FileBytes(chosen) != PitchTable::Bytes(PitchTable::Soundfont::Main))
        return;
    m_sourcesWithoutSecond = NoteSources::FromPitchTable(false);
    const bool there = !second.empty() && CheckSoundfontFile(second) == SoundfontFileState::Usable;
    const bool usable = there && FileBytes(second) == PitchTable::Bytes(PitchTable::Soundfont::Second);
    if (!second.empty() && !usable)
        std::fprintf(stderr,
                     "velmora: the second soundfont %s is %s, a few instruments play their faulty notes from their "
                     "nearest relative instead: %s timgm6mb-soundfont\n",
                     second.c_str(), there ? "not the version the game measured" : "missing",
                     there ? "reinstall" : "install");
    // Loaded only when a program first needs it: most programs never do, and it costs the game some
    // 10 ms of loading and 5 MiB (docs/pitch-survey.md).
    if (usable) {
        m_sources = NoteSources::FromPitchTable(true);
        m_secondToLoad = second;
    }
    m_sourcesInUse.store(usable ? &m_sources : &m_sourcesWithoutSecond, std::memory_order_release);
}

void Synthesizer::LoadSecond()
{
    const std::string path = std::exchange(m_secondToLoad, {});
    const GlibWarningsMuted muted;
    const int id = fluid_synth_sfload(m_synth, path.c_str(), 0);
    if (id != FLUID_FAILED) {
        m_soundfontIds[Index(NoteSources::Soundfont::Second)] = id;
        return;
    }
    // No pinned program takes a note from it yet (pinning the first one brought us here), so none
    // has presets pinned that the other table does not name.
    std::fprintf(stderr,
                 "velmora: the second soundfont %s could not be loaded, a few instruments play their faulty notes "
                 "from their nearest relative instead: reinstall timgm6mb-soundfont\n",
                 path.c_str());
    m_sourcesInUse.store(&m_sourcesWithoutSecond, std::memory_order_release);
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
    bool unpinned = false;
    for (const ReadyPrograms::Load& load : loads) {
        if (load.replaced != ReadyPrograms::NONE) {
            Unpin(load.replaced);
            unpinned = true;
        }
        Pin(load.program);
    }
    // The samples of a program let go leave holes in the heap below the top, which free()
    // never gives back: as programs come and go the resident memory would creep.
    if (unpinned)
        malloc_trim(0);
    std::lock_guard lock(m_mutex);
    for (const ReadyPrograms::Load& load : loads)
        m_warm.Loaded(load);
    return true;
}

std::vector<NoteSources::Source> Synthesizer::SourcesOf(int program) const
{
    const NoteSources* sources = m_sourcesInUse.load();
    if (sources)
        return sources->SourcesOf(program);
    return {{NoteSources::Soundfont::Main, static_cast<std::uint8_t>(program)}};
}

// Pinned, a preset's samples stay loaded while no channel plays it, and a program change to it on
// the audio thread loads nothing. A preset missing from the soundfont just stays cold; its notes
// report it.
void Synthesizer::Pin(int program)
{
    std::vector<NoteSources::Source> used = SourcesOf(program);
    const auto fromSecond = [](const NoteSources::Source& s) { return s.soundfont == NoteSources::Soundfont::Second; };
    if (!m_secondToLoad.empty() && std::any_of(used.begin(), used.end(), fromSecond)) {
        LoadSecond();
        used = SourcesOf(program);
    }
    for (const NoteSources::Source& source : used)
        if (m_pins[Index(source.soundfont)][source.program]++ == 0)
            (void)fluid_synth_pin_preset(m_synth, SoundfontId(source.soundfont), 0, source.program);
    m_pinned[program].store(true, std::memory_order_release);
}

void Synthesizer::Unpin(int program)
{
    m_pinned[program].store(false, std::memory_order_release);
    for (const NoteSources::Source& source : SourcesOf(program))
        if (--m_pins[Index(source.soundfont)][source.program] == 0)
            (void)fluid_synth_unpin_preset(m_synth, SoundfontId(source.soundfont), 0, source.program);
}

void Synthesizer::Free()
{
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    for (std::atomic<int>& id : m_soundfontIds)
        id = -1;
    m_sourcesInUse = nullptr;
    m_secondToLoad.clear();
    m_pins = {};
    for (std::atomic<bool>& pinned : m_pinned)
        pinned = false;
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

void Synthesizer::Reset()
{
    m_ready = false;
    std::lock_guard lock(m_mutex);
    m_state = SoundfontState::Loading;
}

void Synthesizer::SetState(SoundfontState state)
{
    m_ready = state == SoundfontState::Ready;
    std::lock_guard lock(m_mutex);
    m_state = state;
}
