#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "ReadyPrograms.h"
#include "SoundOutput.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

// FluidSynth's synthesizer as the engine sets it up: its settings, the soundfont it loaded, and the
// most recently used programs, whose samples stay loaded (pinned) so a program change to one of
// them reads nothing from the disk. Made, loaded and pinned by the engine's worker; its state is
// read from any thread.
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

    Synthesizer() = default;
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Worker: makes the settings and the synthesizer; false (nothing made) when FluidSynth refused.
    bool Make(const FileCallbacks& file);
    // Worker: loads the soundfont `given` names, else the installed ones when `systemSoundfonts`;
    // says in one line on stderr what went wrong on the way.
    void LoadSoundfont(const std::string& given, bool systemSoundfonts);
    // Worker: loads the programs wanted and not loaded yet, letting go of those no longer wanted;
    // false when there was nothing to do.
    bool PinWanted();
    // Once no thread uses it: frees the synthesizer and everything it held.
    void Free();

    fluid_synth_t* Synth() const { return m_synth; }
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
    // Control side: waits until `program` is loaded, the soundfont is not ready or Interrupt() was
    // called, at most `timeout`.
    void WaitUntilLoaded(int program, std::chrono::milliseconds timeout);
    // Any thread: ends every wait for a program, and the next ones, until Reset().
    void Interrupt();
    // Before the worker starts: the soundfont is to be loaded anew.
    void Reset();

private:
    void SetState(SoundfontState state);

    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    int m_soundfontId = -1;  // worker only

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_interrupted = false;
    SoundfontState m_state = SoundfontState::Loading;
    ReadyPrograms m_warm{SoundOutput::READY_PROGRAMS};
    std::atomic<bool> m_ready{false};
};
