#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FluidSynthOutput.h"
#include "PulseOutput.h"
#include "WaitUntil.h"

// The engine's own objects, as a test or a benchmark reaches them: the output the engine is given in
// place of a sound card ("offline": the caller renders through the NoteRenderer), the server's stream
// (the real PulseOutput, kept at hand for its figures) and the synthesizer whose state is waited on.
// Options() sets an engine up so; the pointers are set by the engine's Open().
class EngineTaps {
public:
    // An output that plays nothing: what it would play is rendered by whoever calls Render().
    class OfflineOutput final : public AudioOutput {
    public:
        Started Start() override { return Started::Playing; }
        void Stop() override {}
    };

    // Another output as the engine makes it, noting which one plays.
    class WatchedOutput final : public AudioOutput {
    public:
        WatchedOutput(std::unique_ptr<AudioOutput> output, std::string name, EngineTaps& taps)
            : m_output(std::move(output)),
              m_name(std::move(name)),
              m_taps(taps)
        {
        }
        Started Start() override
        {
            const Started started = m_output->Start();
            if (started == Started::Playing)
                m_taps.SetPlaying(m_name);
            return started;
        }
        void Stop() override
        {
            m_output->Stop();
            m_taps.SetPlaying({});
        }
        void Wake() override { m_output->Wake(); }
        void CancelStart() override { m_output->CancelStart(); }
        std::string Loss() const override { return m_output->Loss(); }
        std::string Failure() const override { return m_output->Failure(); }
        std::string Unanswered() const override { return m_output->Unanswered(); }
        bool WaitsForServer() const override { return m_output->WaitsForServer(); }
        std::int64_t LatencyUs() const override { return m_output->LatencyUs(); }

    private:
        std::unique_ptr<AudioOutput> m_output;
        std::string m_name;
        EngineTaps& m_taps;
    };

    // `options` with its outputs made here: "offline" as above, every other name as the engine
    // would make it (the server's stream kept at hand in `pulse`).
    FluidSynthOutput::Options Options(FluidSynthOutput::Options options = {})
    {
        options.makeOutput = [this](const std::string& name, const AudioOutputSetup& setup) {
            renderer = &setup.renderer;
            synth = &setup.synth;
            if (name == "offline")
                return std::unique_ptr<AudioOutput>(std::make_unique<OfflineOutput>());
            std::unique_ptr<AudioOutput> output;
            if (name == "pulseaudio") {
                auto stream = std::make_unique<PulseOutput>(setup);
                pulse = stream.get();
                output = std::move(stream);
            } else {
                output = MakeAudioOutput(name, setup);
            }
            if (!output)
                return output;
            return std::unique_ptr<AudioOutput>(std::make_unique<WatchedOutput>(std::move(output), name, *this));
        };
        return options;
    }
    // Options rendered offline only.
    FluidSynthOutput::Options Offline(FluidSynthOutput::Options options = {})
    {
        options.audioOutputs = {"offline"};
        return Options(std::move(options));
    }

    // Renders the next `frames` frames as the audio output's callback would, once the worker has pinned
    // every program wanted: rendered faster than real time, a program change would otherwise be held
    // in the queue for many blocks (NoteRenderer's fence, which RenderNow() shows).
    void Render(int frames, float* left, float* right)
    {
        (void)WaitUntil(
            [this] { return synth->Soundfont() != Synthesizer::SoundfontState::Ready || synth->AllLoaded(); },
            std::chrono::seconds(10));
        RenderNow(frames, left, right);
    }
    // Renders the next `frames` frames at once, whatever the worker is doing.
    void RenderNow(int frames, float* left, float* right) { renderer->Render(frames, left, right); }

    // Waits until the soundfont has loaded or failed to; Loading when `timeout` ran out first.
    Synthesizer::SoundfontState WaitForSoundfont(std::chrono::milliseconds timeout) const
    {
        (void)WaitUntil([this] { return synth && synth->Soundfont() != Synthesizer::SoundfontState::Loading; },
                        timeout);
        return synth ? synth->Soundfont() : Synthesizer::SoundfontState::Loading;
    }
    // Waits until the programs wanted ready are loaded (or `timeout` ran out) and returns the
    // programs loaded, in ascending order.
    std::vector<int> WaitForWarmPrograms(std::chrono::milliseconds timeout) const
    {
        (void)WaitUntil(
            [this] {
                return synth && synth->Soundfont() != Synthesizer::SoundfontState::Loading && synth->AllLoaded();
            },
            timeout);
        return synth ? synth->LoadedPrograms() : std::vector<int>{};
    }

    // The name of the output that plays, or empty while none does.
    std::string Playing() const
    {
        std::lock_guard lock(m_mutex);
        return m_playing;
    }

    NoteRenderer* renderer = nullptr;
    Synthesizer* synth = nullptr;
    PulseOutput* pulse = nullptr;

private:
    void SetPlaying(std::string name)
    {
        std::lock_guard lock(m_mutex);
        m_playing = std::move(name);
    }

    mutable std::mutex m_mutex;
    std::string m_playing;
};
