#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioFault.h"
#include "FeedbackPlayer.h"
#include "LatencyProbe.h"
#include "LatestNoteStates.h"
#include "NoteTiming.h"
#include "PeakLimiter.h"
#include "PendingPrograms.h"
#include "PulseStream.h"
#include "ReadyPrograms.h"
#include "ServerRetry.h"
#include "ShortMessage.h"
#include "SoundOutput.h"
#include "TimedMessageQueue.h"
#include "WorkerWake.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

// The game's sound device on Linux: an embedded FluidSynth General MIDI synthesizer with the feedback
// sounds mixed into the same audio stream, played through the sound server (PulseAudio or PipeWire)
// with a stream of our own, or through FluidSynth's ALSA driver when there is no server. A server
// that does not answer, goes away or is not there at all (and no ALSA card plays) is tried again in
// the background; its stream plays once it answers, and nothing sent before then sounds in it.
//
// The server's stream sleeps (corked, no thread awake) once nothing has sounded for half a second;
// every note-on or feedback sound wakes it at once.
//
// Open() returns at once: a worker thread makes the synthesizer, starts the audio output and loads
// the soundfont (samples are loaded on demand), and afterwards keeps the most recently used programs'
// samples loaded (pinned in FluidSynth), so a program change for one of them loads nothing and a key
// press never waits for sample loading. Messages sent before the soundfont is ready are dropped,
// except that the last program change is kept for the first note after it.
//
// Each message is stamped when it arrives and handed to the audio thread in order; where it falls
// in the rendered frames, and what happens while the output stands still: docs/timing.md.
//
// Every fault leaves the game running silently and is reported in one line on stderr.
class FluidSynthOutput final : public SoundOutput {
public:
    struct Options {
        // The --soundfont FILE option; empty when not given. Looked up first.
        std::string soundfont;
        // Whether to look next for Debian's default-GM.sf2 / .sf3 and FluidSynth's own default.
        bool systemSoundfonts = true;
        // Audio outputs to try in order: "pulseaudio" is the game's own stream on the sound server,
        // any other name a FluidSynth audio driver. With none, nothing plays and Render() makes the
        // sound instead (tests, benchmarks).
        std::vector<std::string> audioDrivers{"pulseaudio", "alsa"};
        // Where the notes' timing is recorded, when the latency log is asked for.
        LatencyProbe* probe = nullptr;
        // How the soundfont's file is read; all null: FluidSynth's own way (the C library's files).
        struct FileCallbacks {
            void* (*open)(const char* path) = nullptr;
            int (*read)(void* buffer, long long count, void* handle) = nullptr;
            int (*seek)(void* handle, long long offset, int origin) = nullptr;
            long long (*tell)(void* handle) = nullptr;
            int (*close)(void* handle) = nullptr;
        } soundfontFile;
        // The clock messages are stamped with, in nanoseconds; called on the control and audio threads.
        std::function<std::int64_t()> clock = &LatencyProbe::SteadyNanoseconds;
    };

    enum class SoundfontState { Loading, Ready, Missing, Failed };

    // With this gain one velocity-127 note of nearly every General MIDI program peaks between -12
    // and -3 dBFS; the few louder ones (synth leads and pads) are held at the limiter's ceiling.
    static constexpr double SYNTH_GAIN = 1.15;
    static constexpr float LIMITER_CEILING = 0.66f;  // -3.6 dBFS
    static constexpr int SAMPLE_RATE = 44100;
    // Output buffer: the sound server's stream holds at most 441 frames (10 ms, sink latency
    // included) and asks for blocks of 128 frames (2.9 ms); smaller blocks mean more round trips to
    // the server and gave underruns on a busy 2-core machine. ALSA runs 3 periods of 128 frames.
    static constexpr int PULSE_BUFFER_FRAMES = 441;
    static constexpr int PULSE_REQUEST_FRAMES = 128;
    static constexpr int ALSA_PERIOD_FRAMES = 128;
    static constexpr int ALSA_PERIODS = 3;
    // How long the sound server has to answer before the game goes on without it (and tries again).
    static constexpr int SERVER_TIMEOUT_MS = 2000;
    static constexpr int POLYPHONY = 64;
    static constexpr int MIDI_KEYS = 128;

    explicit FluidSynthOutput(Options options);
    ~FluidSynthOutput() override;
    FluidSynthOutput(const FluidSynthOutput&) = delete;
    FluidSynthOutput& operator=(const FluidSynthOutput&) = delete;

    void Open() override;
    void ShortMsg(std::uint32_t message) override;
    void Close() override;
    void PlayFeedback(int soundId) override;
    void PreloadProgram(std::int32_t program) override;
    void NoteLength(std::uint8_t note, std::int32_t milliseconds) override;

    // Waits until the soundfont has loaded or failed to; returns Loading when `timeout` ran out first.
    SoundfontState WaitForSoundfont(std::chrono::milliseconds timeout);
    // Waits until the programs to keep ready are loaded (or `timeout` ran out)
    // and returns the programs loaded there, in ascending order.
    std::vector<int> WaitForWarmPrograms(std::chrono::milliseconds timeout);
    // The audio driver that plays ("pulseaudio", "alsa"), or empty while there is none.
    std::string AudioDriver();
    // The sound server's stream, for its figures (granted buffer, underruns, sleeping).
    const PulseStream& Stream() const { return m_pulse; }
    // Renders the next `frames` frames exactly as the audio driver's callback would (synth plus
    // feedback sound). Only while no audio driver plays; otherwise writes silence.
    void Render(int frames, float* left, float* right);

private:
    // A message taken this long after it was sent means the output stood still meanwhile.
    static constexpr std::int64_t STALL_NS = 50'000'000;
    // How long a program change waits for the worker to load its program (see WaitUntilLoaded).
    static constexpr std::chrono::milliseconds PROGRAM_WAIT{250};

    // One line on stderr.
    static void Report(const std::string& line);
    static int AudioCallback(void* data, int frames, int nfx, float* fx[], int nout, float* out[]);
    static bool PulseCallback(void* data, int frames, float* left, float* right);
    static void PulseLost(void* data);
    // Renders one block for the audio output, applying the queued messages that are due in it;
    // returns false once nothing has sounded for a while.
    bool RenderBlock(int frames, float* left, float* right);
    void Synthesize(int frames, float* left, float* right);
    std::int64_t DueFrame(const TimedMessageQueue::Entry& entry) const;
    // Whether a note-off is queued or a note's announced end is still to come.
    bool EndsPending() const;
    bool PressIsOver(const TimedMessageQueue::Entry& entry, std::int64_t nowNs) const;
    void ApplyQueued(const TimedMessageQueue::Entry& entry, std::int64_t nowNs);
    void EndPlannedNote();
    void Forget();
    void Hush();

    bool CreateSynth();
    void WorkerMain();
    void StartAudioDriver();
    void WatchServer();
    bool Stopping();
    bool StartPulseStream();
    bool StartFluidDriver(const std::string& name);
    void LoadSoundfont();
    void KeepProgramsWarm();
    void Remember(int program);
    void WaitUntilLoaded(int program);
    void SetState(SoundfontState state);
    void Send(const ShortMessage& m, std::int64_t stampNs);
    void Queue(const ShortMessage& m, std::int64_t stampNs);
    void Apply(const ShortMessage& m);
    // Control side: words and reports what the audio thread recorded.
    void ReportAudioFaults();

    Options m_options;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_driver = nullptr;
    PulseStream m_pulse;
    std::thread m_worker;
    // Wakes the worker: work to do, the server gone, the end.
    WorkerWake m_workerWake;
    FeedbackPlayer m_player;
    PeakLimiter m_limiter{LIMITER_CEILING, SAMPLE_RATE};

    // Shared between the UI thread and the worker.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    SoundfontState m_state = SoundfontState::Loading;
    std::string m_driverName;
    ReadyPrograms m_warm{READY_PROGRAMS};
    int m_soundfontId = -1;  // worker only
    bool m_stop = false;

    // UI thread only: program changes that arrived before the soundfont was ready, by channel.
    PendingPrograms m_pendingPrograms;
    bool m_opened = false;

    TimedMessageQueue m_queue;
    // Where messages go while the queue is full, and (UI thread) whether they still must go there:
    // until the audio thread has taken them, anything queued would overtake them.
    LatestNoteStates m_latest;
    bool m_leaving = false;
    // Whether an audio thread (or Render()) takes the queued messages, or will once the sound server
    // answers; otherwise nothing would ever render them and they are dropped. Set by the worker
    // before m_ready.
    bool m_queueing = false;
    // Worker only: whether (and when) the sound server is tried again.
    ServerRetry m_retry;
    // Set by the worker before it starts a stream anew; the audio thread then forgets what was sent
    // before (Forget()).
    std::atomic<bool> m_restarted{false};
    // The first program change the synthesizer refused, and the first note-on it refused because
    // every voice was taken, each said once.
    AudioFault m_programFault;
    AudioFault m_noteFault;
    // A note taken that started no voice: program * 128 + key.
    AudioFault m_silentNoteFault;

    std::atomic<bool> m_synthMade{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_driverRunning{false};
    // Set by every send; wakes the audio callback from its idle state.
    std::atomic<bool> m_activity{false};
    // Audio thread only: frames of silence in a row, frames the synthesizer has rendered, and where
    // the sounding notes started and when they end.
    int m_silentFrames = 0;
    std::int64_t m_synthFrames = 0;
    NoteTiming m_timing{SAMPLE_RATE, STALL_NS};
};
