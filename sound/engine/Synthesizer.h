#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "NoteSources.h"
#include "ReadyPrograms.h"
#include "SoundOutput.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

// FluidSynth's synthesizer as the engine sets it up: its settings, the soundfont it loaded (with the
// default one, the second soundfont some of its notes are taken from: NoteSources), and the most
// recently used programs, whose samples stay loaded (pinned) so a program change to one of them
// reads nothing from the disk. Made, loaded and pinned by the engine's worker; its state is read
// from any thread.
class Synthesizer {
public:
    enum class SoundfontState { Loading, Ready, Missing, Failed };

    // How the soundfont's file is read; all null: FluidSynth's own way (the C library's files).
    struct FileCallbacks {
        void* (*open)(const char* path) = nullptr;
        int (*read)(void* buffer, long long count, void* handle) = nullptr;
        int (*seek)(void* handle, long long offset, int origin) = nullptr;
        long long (*tell)(void* handle) = nullptr;
        int (*close)(void* handle) = nullptr;
    };

    // With this gain one velocity-127 note of nearly every General MIDI program peaks between -12
    // and -3 dBFS; the few louder ones (synth leads and pads) are held at the limiter's ceiling.
    static constexpr double SYNTH_GAIN = 1.15;
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int POLYPHONY = 64;
    // The second soundfont, Debian's timgm6mb-soundfont.
    static constexpr const char* SECOND_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    Synthesizer() = default;
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Worker: makes the settings and the synthesizer; false (nothing made) when FluidSynth refused.
    bool Make(const FileCallbacks& file);
    // Worker: loads the soundfont `given` names, else the installed ones when `systemSoundfonts`;
    // says in one line on stderr what went wrong on the way. When the one loaded is the default
    // soundfont the pitch table was measured on, the notes the table finds wrong are taken from
    // elsewhere (NoteSources), some of them from `second`, loaded beside it when the first program
    // that needs it is pinned.
    void LoadSoundfont(const std::string& given, bool systemSoundfonts, const std::string& second);
    // Worker: loads the programs wanted and not loaded yet, letting go of those no longer wanted;
    // false when there was nothing to do.
    bool PinWanted();
    // Once no thread uses it: frees the synthesizer and everything it held.
    void Free();

    fluid_synth_t* Synth() const { return m_synth; }
    // Audio thread, once the soundfont is ready, without a lock: where each note is taken from, or
    // null when every note plays as the soundfont has it; the FluidSynth id of a soundfont; whether
    // every soundfont preset the program's notes come from is pinned (or is not there to pin).
    const NoteSources* Sources() const { return m_sourcesInUse.load(std::memory_order_acquire); }
    int SoundfontId(NoteSources::Soundfont soundfont) const { return m_soundfontIds[Index(soundfont)].load(); }
    bool Pinned(int program) const { return m_pinned[program & 0x7F].load(std::memory_order_acquire); }
    fluid_settings_t* Settings() const { return m_settings; }

    // Any thread: the program was used; true when the programs wanted changed (the worker has work).
    bool Use(int program);
    // Any thread: the soundfont's state, the programs loaded (in ascending order), and whether every
    // program wanted is.
    SoundfontState Soundfont() const;
    // Any thread, without a lock: whether the soundfont is ready (set before Soundfont() says so).
    bool Ready() const { return m_ready.load(); }
    std::vector<int> LoadedPrograms() const;
    bool AllLoaded() const;
    // Before the worker starts: the soundfont is to be loaded anew.
    void Reset();

private:
    static constexpr std::size_t Index(NoteSources::Soundfont soundfont) { return static_cast<std::size_t>(soundfont); }

    void SetState(SoundfontState state);
    // Worker: when the main soundfont is the default one, takes the table's substitutions into use,
    // those from the second soundfont where it is there.
    void UseSources(const std::string& chosen, const std::string& given, const std::string& second);
    // Worker: loads the second soundfont, once; without it, takes the substitutions that need none.
    void LoadSecond();
    // Worker: the presets the program's notes come from, its own first.
    std::vector<NoteSources::Source> SourcesOf(int program) const;
    // Worker: pins or unpins every preset the program's notes come from, counting the programs that
    // share one.
    void Pin(int program);
    void Unpin(int program);

    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    // Written by the worker before the soundfont is ready.
    std::array<std::atomic<int>, 2> m_soundfontIds{-1, -1};
    // The substitutions with the second soundfont and without it; the audio thread reads the one in
    // use, and both stay while the synthesizer does.
    NoteSources m_sources;
    NoteSources m_sourcesWithoutSecond;
    std::atomic<const NoteSources*> m_sourcesInUse{nullptr};
    // Worker only: the second soundfont's file, until it is loaded or found unloadable.
    std::string m_secondToLoad;
    // Worker only: how many pinned programs use each preset, soundfont by soundfont.
    std::array<std::array<int, NoteSources::PROGRAMS>, 2> m_pins{};
    std::array<std::atomic<bool>, NoteSources::PROGRAMS> m_pinned{};

    mutable std::mutex m_mutex;
    SoundfontState m_state = SoundfontState::Loading;
    ReadyPrograms m_warm{SoundOutput::READY_PROGRAMS};
    std::atomic<bool> m_ready{false};
};
