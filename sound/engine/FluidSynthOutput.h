#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AudioOutputs.h"
#include "LatencyProbe.h"
#include "NoteRenderer.h"
#include "PendingPrograms.h"
#include "ShortMessage.h"
#include "SoundOutput.h"
#include "Synthesizer.h"
#include "WorkerWake.h"

// The game's sound device on Linux: an embedded FluidSynth General MIDI synthesizer with the feedback
// sounds mixed into the same audio stream, played through the sound server (PulseAudio or PipeWire)
// with a stream of our own, or through FluidSynth's ALSA driver when there is no server
// (AudioOutputs). The control side is here; the worker makes the synthesizer, starts the audio
// output and loads the soundfont (Synthesizer), then keeps the most recently used programs loaded and
// watches the sound server; the audio thread renders through the NoteRenderer.
//
// Open() returns at once. Messages sent before the soundfont is ready are dropped, except that the
// last program change is kept for the first note after it. Each message is stamped when it arrives
// and handed to the audio thread in order; where it falls in the rendered frames, and what happens
// while the output stands still: docs/timing.md.
//
// Every fault leaves the game running silently and is reported in one line on stderr.
class FluidSynthOutput final : public SoundOutput {
public:
    struct Options {
        // The --soundfont FILE option; empty when not given. Looked up first.
        std::string soundfont;
        // Whether to look next for Debian's default-GM.sf2 / .sf3 and FluidSynth's own default.
        bool systemSoundfonts = true;
        // The second soundfont, which some notes of the default one are taken from (NoteSources).
        std::string secondSoundfont = Synthesizer::SECOND_SOUNDFONT;
        // Audio outputs to try in order (MakeAudioOutput); with none, nothing plays.
        std::vector<std::string> audioOutputs{"pipewire", "pulseaudio", "alsa"};
        // How an output is made from its name.
        AudioOutputs::Factory makeOutput = &MakeAudioOutput;
        // Where the notes' timing is recorded, when the latency log is asked for.
        LatencyProbe* probe = nullptr;
        Synthesizer::FileCallbacks soundfontFile;
        // The clock messages are stamped with, in nanoseconds; called on the control and audio threads.
        std::function<std::int64_t()> clock = &LatencyProbe::SteadyNanoseconds;
    };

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
    SoundStatus Status() const override;
    std::uint64_t NoteOnsSent() const override { return m_noteOns.load(std::memory_order_relaxed); }
    NoteOnset LatestOnset() const override { return m_renderer.LatestOnset(); }
    std::uint64_t FeedbackSent() const override { return m_renderer.FeedbackSent(); }
    NoteOnset LatestFeedbackOnset() const override { return m_renderer.LatestFeedbackOnset(); }

private:
    // One line on stderr.
    static void Report(const std::string& line);

    void WorkerMain();
    void KeepProgramsWarm();
    void Remember(int program);
    void Send(const ShortMessage& m, std::int64_t stampNs);
    // Control side: words and reports what the audio thread recorded.
    void ReportAudioFaults();

    Options m_options;
    Synthesizer m_synth;
    NoteRenderer m_renderer;
    // Wakes the worker: work to do, the server gone, the end.
    WorkerWake m_workerWake;
    AudioOutputs m_outputs;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    // Set by the worker when FluidSynth could not be set up: nothing will sound.
    std::atomic<bool> m_synthFailed{false};
    // The note-ons queued with their onset reported, counted from 1.
    std::atomic<std::uint64_t> m_noteOns{0};

    // UI thread only: program changes that arrived before the soundfont was ready, by channel.
    PendingPrograms m_pendingPrograms;
    bool m_opened = false;
    // Whether an audio thread takes the queued messages, or will once the sound server answers;
    // otherwise nothing would ever render them and they are dropped. Set by the worker before the
    // soundfont is ready.
    bool m_queueing = false;
};
