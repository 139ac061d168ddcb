#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LatencyProbe;
class NoteRenderer;
class Synthesizer;
class WorkerWake;

// One way of playing what the note renderer makes. The worker starts and stops it; the control
// thread wakes it when a note comes; its audio thread calls NoteRenderer::Render().
class AudioOutput {
public:
    enum class Started {
        Playing,
        Failed,
        // A sound server is there but does not answer (stopped, hung): not to be bypassed, as the
        // other outputs may lead back to it, and it may come back.
        Unanswered,
    };

    virtual ~AudioOutput() = default;

    // Worker: starts playing; the renderer may be called before this returns.
    virtual Started Start() = 0;
    // Worker, or the closing control side once the worker is gone: the renderer is not called after
    // this returns.
    virtual void Stop() = 0;
    // Control thread, never blocks: a note is coming.
    virtual void Wake() {}
    // Any thread, never blocks: a Start() under way, and any later one, gives up at once.
    virtual void CancelStart() {}
    // Worker: once the output stopped playing by itself (the server went away), the one line that
    // says so and why; empty while it plays.
    virtual std::string Loss() const { return {}; }
    // Worker, after Start() failed: why, in a few words ("Connection refused"), or empty.
    virtual std::string Failure() const { return {}; }
    // Worker, after Start() gave Unanswered: the one line that says so.
    virtual std::string Unanswered() const { return {}; }
    // Whether this output waits for a sound server that is not there yet or went away (tried again
    // later); one that does not is given up for good.
    virtual bool WaitsForServer() const { return false; }
    // The output's latency as it last reported it, in microseconds, or -1 (audio thread).
    virtual std::int64_t LatencyUs() const { return -1; }
};

// What an output plays from and reports to.
struct AudioOutputSetup {
    NoteRenderer& renderer;
    // Its settings once the worker has made it: FluidSynth's own drivers take theirs.
    Synthesizer& synth;
    // Posted when the output stops playing by itself (from its own thread).
    WorkerWake& wake;
    LatencyProbe* probe = nullptr;
};

// The output of that name ("pipewire", "pulseaudio": the game's own stream on that sound server;
// "alsa", "jack": FluidSynth's drivers), or null for a name no output has.
std::unique_ptr<AudioOutput> MakeAudioOutput(const std::string& name, const AudioOutputSetup& setup);
