// Renders (program, note) cells through the game's own engine, exactly as Play sends a note: program
// change, note-on at velocity 127 announced to last 1000 ms, 1000 ms, note-off; the engine's
// settings, reverb, chorus and limiter. Offline: nothing plays, the frames are written to stdout.
//
//   pitch_render SOUNDFONT FIRST_NOTE LAST_NOTE PROGRAM...
//
// SOUNDFONT is played as it is, as --soundfont plays it; "--game" plays the installed soundfonts as
// the game does by default, its faulty notes taken from elsewhere.
//
// For each cell, in the order asked: three little-endian int32 (program, note, frames), then the
// frames as float32, the mean of the two channels.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioOutput.h"
#include "FluidSynthOutput.h"
#include "MidiNotes.h"
#include "NoteRenderer.h"
#include "Synthesizer.h"

namespace {

constexpr int BLOCK_FRAMES = 128;
// Rendered after the note-off, so it is applied before the next cell.
constexpr int AFTER_FRAMES = 256;

class OfflineOutput final : public AudioOutput {
public:
    Started Start() override { return Started::Playing; }
    void Stop() override {}
};

// The engine as the tool drives it: one thread renders and sends, on a clock of frames rendered.
class OfflineEngine {
public:
    explicit OfflineEngine(const std::string& soundfont)
    {
        FluidSynthOutput::Options options;
        const bool game = soundfont == "--game";
        options.soundfont = game ? std::string() : soundfont;
        options.systemSoundfonts = game;
        options.audioOutputs = {"offline"};
        options.makeOutput = [this](const std::string&, const AudioOutputSetup& setup) {
            m_renderer = &setup.renderer;
            m_synth = &setup.synth;
            return std::unique_ptr<AudioOutput>(std::make_unique<OfflineOutput>());
        };
        options.clock = [this] { return m_frames.load() * 1'000'000'000 / Synthesizer::SAMPLE_RATE; };
        m_output = std::make_unique<FluidSynthOutput>(std::move(options));
        m_output->Open();
    }

    // Whether the soundfont loaded, waited for.
    bool Ready() const
    {
        while (m_synth->Soundfont() == Synthesizer::SoundfontState::Loading)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_synth->Soundfont() == Synthesizer::SoundfontState::Ready;
    }

    // Loads the program's samples first, so that the note starts at once.
    void Prepare(int program)
    {
        m_output->PreloadProgram(program);
        while (!m_synth->AllLoaded())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<float> Cell(int program, int note)
    {
        std::vector<float> mono;
        TimedNote(*m_output, program, static_cast<std::uint8_t>(note),
                  [&](int milliseconds) { Render(milliseconds * Synthesizer::SAMPLE_RATE / 1000, &mono); });
        Render(AFTER_FRAMES, nullptr);
        m_renderer->Hush();
        return mono;
    }

private:
    void Render(int frames, std::vector<float>* mono)
    {
        float left[BLOCK_FRAMES];
        float right[BLOCK_FRAMES];
        for (int done = 0; done < frames; done += BLOCK_FRAMES) {
            const int n = std::min(BLOCK_FRAMES, frames - done);
            m_renderer->Render(n, left, right);
            m_frames += n;
            if (mono)
                for (int i = 0; i < n; ++i)
                    mono->push_back(0.5f * (left[i] + right[i]));
        }
    }

    std::atomic<std::int64_t> m_frames{0};
    NoteRenderer* m_renderer = nullptr;
    Synthesizer* m_synth = nullptr;
    std::unique_ptr<FluidSynthOutput> m_output;
};

void WriteInt(std::int32_t value)
{
    std::fwrite(&value, sizeof value, 1, stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SOUNDFONT FIRST_NOTE LAST_NOTE PROGRAM...\n", argv[0]);
        return 2;
    }
    const int first = std::atoi(argv[2]);
    const int last = std::atoi(argv[3]);
    OfflineEngine engine(argv[1]);
    if (!engine.Ready()) {
        std::fprintf(stderr, "pitch_render: %s could not be loaded\n", argv[1]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const int program = std::atoi(argv[i]);
        engine.Prepare(program);
        for (int note = first; note <= last; ++note) {
            const std::vector<float> mono = engine.Cell(program, note);
            WriteInt(program);
            WriteInt(note);
            WriteInt(static_cast<std::int32_t>(mono.size()));
            std::fwrite(mono.data(), sizeof(float), mono.size(), stdout);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
