// The engine's control side: runs on the thread that calls the sound interface (the UI thread).
#include "FluidSynthOutput.h"

#include "ShortMessage.h"

void FluidSynthOutput::Remember(int program)
{
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        changed = m_warm.Use(program);
    }
    if (changed)
        m_workerWake.Post();
}

// A program change to a program the worker has not loaded yet waits here, briefly, until it has:
// applied on the audio thread, the change would read the program's samples from the disk in the
// middle of a block. The dialog names its programs ahead of time, so this seldom waits at all; a
// worker held up (by a sound server that does not answer) is not waited for past PROGRAM_WAIT.
void FluidSynthOutput::WaitUntilLoaded(int program)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, PROGRAM_WAIT, [this, program] {
        return m_stop || m_state != SoundfontState::Ready || m_warm.IsLoaded(program);
    });
}

void FluidSynthOutput::PreloadProgram(std::int32_t program)
{
    if (m_opened && program >= 0 && program <= 127)
        Remember(program);
}

void FluidSynthOutput::NoteLength(std::uint8_t note, std::int32_t milliseconds)
{
    // Without an audio thread taking the queue, or while it is full, the note-off ends the note.
    if (!m_opened || !m_ready || !m_queueing || m_leaving || milliseconds < 0)
        return;
    const ShortMessage end{ShortMessage::Kind::NoteOff, 0, note & 0x7F, 0};
    (void)m_queue.Push({end, m_options.clock(), m_timing.FramesInMs(milliseconds)});
}

void FluidSynthOutput::ShortMsg(std::uint32_t message)
{
    if (!m_opened)
        return;
    ReportAudioFaults();
    const ShortMessage m = ShortMessage::Decode(message);
    if (!m_ready) {
        m_pendingPrograms.Keep(m);
        return;
    }
    const std::int64_t stamp = m_options.clock();
    m_pendingPrograms.HandOn([this, stamp](const ShortMessage& pending) { Send(pending, stamp); });
    Send(m, stamp);
}

void FluidSynthOutput::Send(const ShortMessage& m, std::int64_t stampNs)
{
    switch (m.kind) {
    case ShortMessage::Kind::ProgramChange:
        if (m_options.probe)
            m_options.probe->ProgramSent(m.data1);
        Remember(m.data1);
        if (m_queueing)
            WaitUntilLoaded(m.data1);
        break;
    case ShortMessage::Kind::NoteOn:
        if (m_options.probe)
            m_options.probe->NoteOnSending(m.data1);
        break;
    case ShortMessage::Kind::NoteOff:
        if (m_options.probe)
            m_options.probe->NoteOffSending(m.data1);
        break;
    case ShortMessage::Kind::Other:
        return;
    }
    // Without an audio output nothing would ever render what the synthesizer is given.
    if (m_queueing)
        Queue(m, stampNs);
    m_activity = true;
    if (m_options.probe)
        m_options.probe->SynthesizerTook();
    // Only a note wakes the stream: woken by the program change sent just before it, the stream could
    // fill its buffer with silence ahead of the note.
    if (m.kind == ShortMessage::Kind::NoteOn)
        m_pulse.Wake();
}

// Messages reach the audio thread in the order sent: once one had to be left in the table of latest
// states, the following ones go there too until the audio thread has taken them all.
void FluidSynthOutput::Queue(const ShortMessage& m, std::int64_t stampNs)
{
    if (m_leaving && m_latest.AllTaken())
        m_leaving = false;
    if (!m_leaving && m_queue.Push({m, stampNs}))
        return;
    m_leaving = true;
    m_latest.Leave(m);
}

void FluidSynthOutput::PlayFeedback(int soundId)
{
    if (m_player.Start(soundId)) {
        m_activity = true;
        m_pulse.Wake();
    }
}

// A fault the audio thread met is said with the next message sent, or when the output closes.
void FluidSynthOutput::ReportAudioFaults()
{
    if (const int program = m_programFault.Take(); program != AudioFault::NONE)
        Report("the soundfont has no instrument for program " + std::to_string(program) + ", such notes are silent");
    if (m_noteFault.Take() != AudioFault::NONE)
        Report("more notes were started at once than the synthesizer has voices (" + std::to_string(POLYPHONY) +
               "), some of them did not sound: let the MIDI device or program playing into the game send fewer "
               "notes at a time");
    if (const int silent = m_silentNoteFault.Take(); silent != AudioFault::NONE)
        Report("the soundfont's program " + std::to_string(silent / MIDI_KEYS) + " has no sound for note " +
               std::to_string(silent % MIDI_KEYS) +
               ", such notes are silent: choose another instrument, or start the game with --soundfont FILE "
               "naming a General MIDI soundfont whose instruments cover the whole octave");
}
