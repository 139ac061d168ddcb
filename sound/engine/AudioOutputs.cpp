#include "AudioOutputs.h"

#include <cstdio>

#include "FluidDriverOutput.h"
#include "NoteRenderer.h"
#include "PipeWireOutput.h"
#include "PulseOutput.h"

namespace {

std::unique_ptr<AudioOutput> MakePipeWire(const AudioOutputSetup& setup)
{
    return std::make_unique<PipeWireOutput>(setup);
}

std::unique_ptr<AudioOutput> MakePulse(const AudioOutputSetup& setup)
{
    return std::make_unique<PulseOutput>(setup);
}

// FluidSynth's ALSA driver plays on the card's own default device: ALSA's "default" may be a plug-in
// leading to the sound server (PulseAudio's, PipeWire's), which waits for it without a time-out.
std::unique_ptr<AudioOutput> MakeAlsa(const AudioOutputSetup& setup)
{
    return std::make_unique<FluidDriverOutput>("alsa", setup, "audio.alsa.device", "sysdefault");
}

std::unique_ptr<AudioOutput> MakeJack(const AudioOutputSetup& setup)
{
    return std::make_unique<FluidDriverOutput>("jack", setup);
}

struct OutputKind {
    const char* name;
    std::unique_ptr<AudioOutput> (*make)(const AudioOutputSetup& setup);
};

constexpr OutputKind OUTPUT_KINDS[] = {
    {"pipewire", &MakePipeWire}, {"pulseaudio", &MakePulse}, {"alsa", &MakeAlsa}, {"jack", &MakeJack}};

void Report(const std::string& line)
{
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
}

}  // namespace

std::unique_ptr<AudioOutput> MakeAudioOutput(const std::string& name, const AudioOutputSetup& setup)
{
    for (const OutputKind& kind : OUTPUT_KINDS)
        if (name == kind.name)
            return kind.make(setup);
    return nullptr;
}

void AudioOutputs::Make(const std::vector<std::string>& names, const AudioOutputSetup& setup, const Factory& make)
{
    m_names = names;
    m_renderer = &setup.renderer;
    m_cancelled = false;
    m_status = SoundStatus::Starting;
    for (const std::string& name : names)
        m_outputs.push_back(make(name, setup));
}

// The outputs tried, each with the cause of its failure where it found one.
std::string AudioOutputs::Tried() const
{
    std::string out;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::string failure = m_outputs[i] ? m_outputs[i]->Failure() : std::string{};
        out += (i == 0 ? "" : ", ") + m_names[i] + (failure.empty() ? "" : " (" + failure + ")");
    }
    return out;
}

void AudioOutputs::Start()
{
    for (const std::unique_ptr<AudioOutput>& output : m_outputs) {
        if (m_cancelled)
            return;
        if (!output)
            continue;
        const AudioOutput::Started started = output->Start();
        if (started == AudioOutput::Started::Playing) {
            m_playing = output.get();
            m_status = SoundStatus::Playing;
            return;
        }
        if (started == AudioOutput::Started::Unanswered) {
            Report(output->Unanswered());
            m_retry.Begin(ServerRetry::Clock::now());
            m_status = SoundStatus::ServerLost;
            return;
        }
    }
    m_status = SoundStatus::None;
    if (m_outputs.empty())
        return;
    for (const std::unique_ptr<AudioOutput>& output : m_outputs) {
        if (output && output->WaitsForServer()) {
            // With nothing else to play through, a server started later is waited for.
            Report("no audio output (tried " + Tried() +
                   "), the game is silent until a sound server starts: start one (PulseAudio or PipeWire) or check "
                   "the sound card");
            m_retry.Begin(ServerRetry::Clock::now());
            m_status = SoundStatus::ServerLost;
            return;
        }
    }
    Report("no audio output (tried " + Tried() + "), the game is silent: check the sound card");
}

void AudioOutputs::Watch()
{
    if (m_playing && !m_retry.Waiting()) {
        const std::string loss = m_playing->Loss();
        if (loss.empty())
            return;
        Report(loss);
        m_status = SoundStatus::ServerLost;
        m_playing->Stop();
        // No audio thread runs now: what sounded at the loss ends here, not in the next stream.
        m_renderer->Hush();
        m_playing = nullptr;
        m_retry.Begin(ServerRetry::Clock::now());
        return;
    }
    if (!m_retry.Due(ServerRetry::Clock::now()))
        return;
    // What was sent while there was no stream must not sound in the new one.
    m_renderer->Restart();
    AudioOutput* found = Retry();
    if (!found) {
        m_retry.Failed(ServerRetry::Clock::now());
        return;
    }
    m_retry.End();
    m_playing = found;
    m_status = SoundStatus::Playing;
    Report("the sound server answers now, the game has sound");
}

// The outputs that wait for a server, in their order: which server comes back (PipeWire, or a
// PulseAudio one in its place) is not known. One that is there and does not answer ends the round,
// as the others may lead back to it.
AudioOutput* AudioOutputs::Retry()
{
    for (const std::unique_ptr<AudioOutput>& output : m_outputs) {
        if (m_cancelled)
            return nullptr;
        if (!output || !output->WaitsForServer())
            continue;
        const AudioOutput::Started started = output->Start();
        if (started == AudioOutput::Started::Playing)
            return output.get();
        if (started == AudioOutput::Started::Unanswered)
            return nullptr;
    }
    return nullptr;
}

std::chrono::milliseconds AudioOutputs::Left() const
{
    return m_retry.Left(ServerRetry::Clock::now());
}

void AudioOutputs::Wake()
{
    for (const std::unique_ptr<AudioOutput>& output : m_outputs)
        if (output)
            output->Wake();
}

void AudioOutputs::CancelStart()
{
    m_cancelled = true;
    for (const std::unique_ptr<AudioOutput>& output : m_outputs)
        if (output)
            output->CancelStart();
}

void AudioOutputs::Close()
{
    for (const std::unique_ptr<AudioOutput>& output : m_outputs)
        if (output)
            output->Stop();
    m_outputs.clear();
    m_names.clear();
    m_playing = nullptr;
    m_retry.End();
    m_status = SoundStatus::None;
}
