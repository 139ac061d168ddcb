// note_render: one timed note of the game, rendered offline through the game's own synthesizer path
// with exactly known note-on and note-off frames, as the reference for the recorded question note:
//   note_render SOUNDFONT PROGRAM NOTE OUT.f32
// Writes the sound as mono 32-bit floats (44100 Hz) to OUT.f32 and prints "on=FRAME off=FRAME".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "EngineTaps.h"
#include "FluidSynthOutput.h"
#include "MidiNotes.h"

namespace {

// The synthesizer takes events at the start of its 64-frame blocks: rendering block by block puts
// them exactly there.
constexpr int BLOCK = 64;
constexpr int LEAD_BLOCKS = 70;
constexpr int TAIL_SECONDS = 2;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: note_render SOUNDFONT PROGRAM NOTE OUT.f32\n");
        return 2;
    }
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Offline();
    options.soundfont = argv[1];
    options.systemSoundfonts = false;
    FluidSynthOutput out(options);
    out.Open();
    if (taps.WaitForSoundfont(std::chrono::seconds(60)) != Synthesizer::SoundfontState::Ready) {
        std::fprintf(stderr, "note_render: the soundfont did not load\n");
        return 1;
    }
    const int program = std::atoi(argv[2]);
    const auto note = static_cast<std::uint8_t>(std::atoi(argv[3]));
    // The question note's 1000 ms, rounded to whole blocks.
    const int lengthBlocks = (TIMED_NOTE_MS * Synthesizer::SAMPLE_RATE / 1000 + BLOCK / 2) / BLOCK;
    const int totalBlocks = LEAD_BLOCKS + lengthBlocks + TAIL_SECONDS * Synthesizer::SAMPLE_RATE / BLOCK;

    std::vector<float> mono;
    std::vector<float> left(BLOCK);
    std::vector<float> right(BLOCK);
    for (int block = 0; block < totalBlocks; ++block) {
        if (block == LEAD_BLOCKS)
            NoteStart(out, program, note);
        if (block == LEAD_BLOCKS + lengthBlocks)
            NoteStop(out, note);
        taps.Render(BLOCK, left.data(), right.data());
        for (int i = 0; i < BLOCK; ++i)
            mono.push_back(0.5f * (left[static_cast<std::size_t>(i)] + right[static_cast<std::size_t>(i)]));
    }
    out.Close();

    std::ofstream file(argv[4], std::ios::binary);
    file.write(reinterpret_cast<const char*>(mono.data()), static_cast<std::streamsize>(mono.size() * sizeof(float)));
    file.flush();
    if (!file) {
        std::fprintf(stderr, "note_render: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("on=%d off=%d\n", LEAD_BLOCKS * BLOCK, (LEAD_BLOCKS + lengthBlocks) * BLOCK);
    return 0;
}
