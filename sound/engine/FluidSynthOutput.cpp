// The engine's control side (the thread that calls the sound interface, the UI thread) and its worker.
#include "FluidSynthOutput.h"

#include <cstdio>

#include <malloc.h>

#include "FluidLog.h"
#include "ShortMessage.h"

namespace {

// Allocations from this size on are mapped on their own (glibc's initial threshold, kept fixed).
constexpr int SAMPLE_MMAP_THRESHOLD = 128 * 1024;

}  // namespace

void FluidSynthOutput::Report(const std::string& line)
{
    std::fprintf(stderr, "velmora: %s\n", line.c_str());
}

FluidSynthOutput::FluidSynthOutput(Options options)
    : m_options(std::move(options)),
      m_renderer(m_options.clock, m_options.probe)
{
}

FluidSynthOutput::~FluidSynthOutput()
{
    Close();
}

void FluidSynthOutput::Open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_stop = false;
    m_synthFailed = false;
    m_synth.Reset();
    m_outputs.Make(m_options.audioOutputs, {m_renderer, m_synth, m_workerWake, m_options.probe}, m_options.makeOutput);
    InstallFluidLog();
    DisarmFluidErrorReport();
    // The samples of each program are loaded and freed again as programs change, in blocks of many
    // sizes. With glibc's adaptive threshold (raised to the largest block freed so far) they would
    // come from the heap, whose holes then keep growing; mapped, each goes back to the system. An
    // allocator that replaces glibc's (AddressSanitizer's) ignores this and says so: nothing to report.
    (void)mallopt(M_MMAP_THRESHOLD, SAMPLE_MMAP_THRESHOLD);
    m_worker = std::thread(&FluidSynthOutput::WorkerMain, this);
}

void FluidSynthOutput::WorkerMain()
{
    if (!m_synth.Make(m_options.soundfontFile)) {
        m_synthFailed = true;
        Report("FluidSynth could not be set up, the game is silent");
        return;
    }
    m_renderer.Attach(m_synth);
    m_outputs.Start();
    m_queueing = m_outputs.Taking();
    if (m_stop)
        return;
    m_synth.LoadSoundfont(m_options.soundfont, m_options.systemSoundfonts, m_options.secondSoundfont);
    ArmFluidErrorReport();
    KeepProgramsWarm();
}

void FluidSynthOutput::KeepProgramsWarm()
{
    for (;;) {
        m_outputs.Watch();
        if (m_stop)
            return;
        if (m_synth.PinWanted())
            continue;
        if (m_outputs.Waiting())
            m_workerWake.WaitAtMost(m_outputs.Left());
        else
            m_workerWake.Wait();
    }
}

void FluidSynthOutput::Close()
{
    if (!m_opened)
        return;
    m_stop = true;
    m_workerWake.Post();
    // A server that does not answer is not waited for.
    m_outputs.CancelStart();
    m_worker.join();
    DisarmFluidErrorReport();
    m_outputs.Close();
    // No audio thread runs now: what it met last is said here.
    ReportAudioFaults();
    m_renderer.Detach();
    m_synth.Free();
    m_queueing = false;
    m_opened = false;
}

void FluidSynthOutput::Remember(int program)
{
    if (m_synth.Use(program))
        m_workerWake.Post();
}

void FluidSynthOutput::PreloadProgram(std::int32_t program)
{
    if (m_opened && program >= 0 && program <= 127)
        Remember(program);
}

void FluidSynthOutput::NoteLength(std::uint8_t note, std::int32_t milliseconds)
{
    // Without an audio thread taking the queue the note-off ends the note.
    if (!m_opened || !m_synth.Ready() || !m_queueing || milliseconds < 0)
        return;
    m_renderer.AnnounceLength(note, milliseconds);
}

void FluidSynthOutput::ShortMsg(std::uint32_t message)
{
    if (!m_opened)
        return;
    ReportAudioFaults();
    const ShortMessage m = ShortMessage::Decode(message);
    if (!m_synth.Ready()) {
        m_pendingPrograms.Keep(m);
        return;
    }
    const std::int64_t stamp = m_options.clock();
    m_pendingPrograms.HandOn([this, stamp](const ShortMessage& pending) { Send(pending, stamp); });
    Send(m, stamp);
}

void FluidSynthOutput::Send(const ShortMessage& m, std::int64_t stampNs)
{
    LatencyProbe* probe = m_options.probe;
    switch (m.kind) {
    case ShortMessage::Kind::ProgramChange:
        if (probe)
            probe->ProgramSent(m.data1);
        // A program the worker has not pinned yet holds the queue on the audio side until it has
        // (NoteRenderer::Held()): nothing waits here. The dialog names its programs ahead of time,
        // so that seldom happens at all.
        Remember(m.data1);
        break;
    case ShortMessage::Kind::NoteOn:
        if (probe)
            probe->NoteOnSending(m.data1);
        break;
    case ShortMessage::Kind::NoteOff:
        if (probe)
            probe->NoteOffSending(m.data1);
        break;
    case ShortMessage::Kind::Other:
        return;
    }
    // Without an audio output nothing would ever render what the synthesizer is given.
    if (m_queueing) {
        const bool reported = m.kind == ShortMessage::Kind::NoteOn && m.data2 > 0;
        m_renderer.Queue(m, stampNs, reported ? m_noteOns.fetch_add(1, std::memory_order_relaxed) + 1 : 0);
    }
    m_renderer.Touch();
    if (probe)
        probe->SynthesizerTook();
    // Only a note wakes the stream: woken by the program change sent just before it, the stream could
    // fill its buffer with silence ahead of the note.
    if (m.kind == ShortMessage::Kind::NoteOn)
        m_outputs.Wake();
}

// Notes sent before the soundfont is ready are dropped: until then sound is still to come.
SoundStatus FluidSynthOutput::Status() const
{
    if (!m_opened || m_synthFailed)
        return SoundStatus::None;
    const SoundStatus status = m_outputs.Status();
    if (status == SoundStatus::Playing && !m_synth.Ready())
        return SoundStatus::Starting;
    return status;
}

void FluidSynthOutput::PlayFeedback(int soundId)
{
    if (m_renderer.PlayFeedback(soundId))
        m_outputs.Wake();
}

// A fault the audio thread met is said with the next message sent, or when the output closes.
void FluidSynthOutput::ReportAudioFaults()
{
    NoteRenderer::Faults& faults = m_renderer.AudioFaults();
    if (const int program = faults.program.Take(); program != AudioFault::NONE)
        Report("the soundfont has no instrument for program " + std::to_string(program) + ", such notes are silent");
    if (faults.note.Take() != AudioFault::NONE)
        Report("more notes were started at once than the synthesizer has voices (" +
               std::to_string(Synthesizer::POLYPHONY) +
               "), some of them did not sound: let the MIDI device or program playing into the game send fewer "
               "notes at a time");
    if (const int silent = faults.silentNote.Take(); silent != AudioFault::NONE)
        Report("the soundfont's program " + std::to_string(silent / NoteRenderer::MIDI_KEYS) +
               " has no sound for note " + std::to_string(silent % NoteRenderer::MIDI_KEYS) +
               ", such notes are silent: choose another instrument, or start the game with --soundfont FILE "
               "naming a General MIDI soundfont whose instruments cover the whole octave");
}
