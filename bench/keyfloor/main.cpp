// key_floor: the floor of the key-to-sound latency. FluidSynth alone, on its own PulseAudio driver with
// the game's sample rate and output period, fed its note-ons directly by this thread: no window and
// none of the game's sound layer in between. Notes are timed with the game's own latency probe and
// written in the game's log format:
//   key_floor SOUNDFONT PERIOD_FRAMES NOTES LOG
// As in the keyboard benchmark every note plays the next program, made ready a moment before the note
// on a spare channel as the game does when a list entry is chosen.
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "LatencyProbe.h"

namespace {

using namespace std::chrono_literals;

constexpr int SAMPLE_RATE = 44100;
constexpr int PROGRAMS = 128;
constexpr int PLAY_CHANNEL = 0;
constexpr int SPARE_CHANNEL = 13;
constexpr auto CHOOSE = 300ms;
constexpr auto HOLD = 150ms;
constexpr auto GAP = 200ms;
// The keys the keyboard benchmark presses in turn.
constexpr std::array<int, 8> WHITE_KEYS{60, 62, 64, 65, 67, 69, 71, 72};
// Notes played untimed first: the stream's first notes wait for it to start playing.
constexpr int WARM_UP_NOTES = 3;

struct Context {
    fluid_synth_t* synth = nullptr;
    // The probe the audio thread reports to: one whose records are dropped while warming up.
    std::atomic<LatencyProbe*> probe{nullptr};
};

int Render(void* data, int frames, int, float*[], int nout, float* out[])
{
    if (nout < 2)
        return FLUID_FAILED;
    const auto* context = static_cast<Context*>(data);
    LatencyProbe* probe = context->probe.load();
    std::fill(out[0], out[0] + frames, 0.0f);
    std::fill(out[1], out[1] + frames, 0.0f);
    float* effects[] = {out[0], out[1], out[0], out[1]};
    float* dry[] = {out[0], out[1]};
    probe->BlockStarting();
    if (fluid_synth_process(context->synth, frames, 4, effects, 2, dry) != FLUID_OK)
        return FLUID_FAILED;
    probe->BlockDone(out[0], out[1], frames, LatencyProbe::NONE);
    return FLUID_OK;
}

bool Fail(const char* what)
{
    std::fprintf(stderr, "key_floor: %s\n", what);
    return false;
}

// The program of note `i`: as the keyboard list is stepped through, down to its end and back up.
int ProgramOf(int i)
{
    const int step = (i + 1) % (2 * (PROGRAMS - 1));
    return step < PROGRAMS ? step : 2 * (PROGRAMS - 1) - step;
}

// One note: its program made ready on a spare channel, a moment later program change and note-on as a
// key press sends them, the hold, the note-off. False when the synthesizer refused a message.
bool PlayNote(fluid_synth_t* synth, LatencyProbe& probe, int program, int key)
{
    bool ok = fluid_synth_program_change(synth, SPARE_CHANNEL, program) == FLUID_OK;
    std::this_thread::sleep_for(CHOOSE);
    probe.PointerPressed();
    probe.ProgramSent(program);
    ok = fluid_synth_program_change(synth, PLAY_CHANNEL, program) == FLUID_OK && ok;
    probe.NoteOnSending(key);
    ok = fluid_synth_noteon(synth, PLAY_CHANNEL, key, 127) == FLUID_OK && ok;
    probe.SynthesizerTook();
    probe.PointerEventHandled();
    std::this_thread::sleep_for(HOLD);
    probe.PointerReleased();
    probe.NoteOffSending(key);
    // Fails for a note that has already died away (a short percussive sound): no fault.
    fluid_synth_noteoff(synth, PLAY_CHANNEL, key);
    probe.SynthesizerTook();
    probe.PointerEventHandled();
    std::this_thread::sleep_for(GAP);
    return ok;
}

bool Run(const char* soundfont, int periodFrames, int notes, LatencyProbe& probe)
{
    LatencyProbe untimed(WARM_UP_NOTES);
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return Fail("no FluidSynth settings");
    const bool set = fluid_settings_setnum(settings, "synth.sample-rate", SAMPLE_RATE) == FLUID_OK &&
                     fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1) == FLUID_OK &&
                     fluid_settings_setint(settings, "synth.polyphony", 64) == FLUID_OK &&
                     fluid_settings_setstr(settings, "audio.driver", "pulseaudio") == FLUID_OK &&
                     fluid_settings_setint(settings, "audio.period-size", periodFrames) == FLUID_OK;
    Context context;
    context.synth = new_fluid_synth(settings);
    context.probe = &untimed;
    bool ok = set && context.synth && fluid_synth_sfload(context.synth, soundfont, 1) != FLUID_FAILED;
    fluid_audio_driver_t* driver = ok ? new_fluid_audio_driver2(settings, &Render, &context) : nullptr;
    if (!set || !context.synth)
        ok = Fail("FluidSynth could not be set up");
    else if (!ok)
        ok = Fail("the soundfont did not load");
    else if (!driver)
        ok = Fail("no PulseAudio output");
    if (ok) {
        // FluidSynth's PulseAudio driver asks for one period as the stream's target length.
        probe.OutputStarted("pulseaudio", SAMPLE_RATE, periodFrames, periodFrames);
        for (int i = 0; i < WARM_UP_NOTES && ok; ++i)
            ok = PlayNote(context.synth, untimed, 0, 60);
        context.probe = &probe;
        for (int i = 0; i < notes && ok; ++i) {
            const int key = WHITE_KEYS[static_cast<std::size_t>(i) % WHITE_KEYS.size()];
            ok = PlayNote(context.synth, probe, ProgramOf(i), key);
        }
        if (!ok)
            Fail("the synthesizer refused a message");
        std::this_thread::sleep_for(1s);
    }
    delete_fluid_audio_driver(driver);
    delete_fluid_synth(context.synth);
    delete_fluid_settings(settings);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: key_floor SOUNDFONT PERIOD_FRAMES NOTES LOG\n");
        return 2;
    }
    const int notes = std::atoi(argv[3]);
    LatencyProbe probe(static_cast<std::size_t>(notes));
    if (!Run(argv[1], std::atoi(argv[2]), notes, probe))
        return 1;
    std::ofstream log(argv[4]);
    probe.Write(log);
    log.flush();
    if (!log) {
        std::fprintf(stderr, "key_floor: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
