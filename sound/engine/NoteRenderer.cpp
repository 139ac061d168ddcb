// Runs on the audio thread (or offline), but for the control side's Queue(), AnnounceLength(),
// PlayFeedback() and the worker's Attach(), Detach() and Hush() while no audio thread runs.
#include "NoteRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fluidsynth.h>

#include "LatencyProbe.h"
#include "SilenceLevel.h"

namespace {

// Hush(): rendered in blocks of this size until this much is silent, or at most this much.
constexpr int HUSH_BLOCK_FRAMES = 512;
constexpr int HUSH_QUIET_FRAMES = Synthesizer::SAMPLE_RATE / 4;
constexpr int HUSH_MAX_FRAMES = 10 * Synthesizer::SAMPLE_RATE;
// After this much silence the synthesizer is not rendered, and the server's stream sleeps, until the
// next message.
constexpr int IDLE_AFTER_FRAMES = Synthesizer::SAMPLE_RATE / 2;

}  // namespace

NoteRenderer::NoteRenderer(std::function<std::int64_t()> clock, LatencyProbe* probe)
    : m_clock(std::move(clock)),
      m_probe(probe)
{
}

void NoteRenderer::Attach(const Synthesizer& synth)
{
    m_programs.fill(-1);
    m_selected.fill({});
    m_heldSinceNs = -1;
    m_owner = &synth;
    m_synth = synth.Synth();
}

void NoteRenderer::Detach()
{
    m_onsetNoteOn = 0;
    m_lastPeak = 0.0f;
    m_synth = nullptr;
    m_owner = nullptr;
    m_synthFrames = 0;
    m_restarted = false;
    while (m_queue.Front())
        m_queue.Pop();
    m_latest.Take([](const ShortMessage&) {});
    m_leaving = false;
    m_timing.Clear();
}

// Messages reach the audio thread in the order sent: once one had to be left in the table of latest
// states, the following ones go there too until the audio thread has taken them all.
void NoteRenderer::Queue(const ShortMessage& m, std::int64_t stampNs, std::uint64_t noteOn)
{
    if (m_leaving && m_latest.AllTaken())
        m_leaving = false;
    // A note-on left in the table of latest states is never reported: its caller's wait for the
    // onset runs out, as the output stands still meanwhile anyway.
    if (!m_leaving && m_queue.Push({m, stampNs, -1, noteOn}))
        return;
    m_leaving = true;
    m_latest.Leave(m);
}

void NoteRenderer::AnnounceLength(std::uint8_t note, std::int32_t milliseconds)
{
    // While the queue is full the note-off ends the note.
    if (m_leaving)
        return;
    const ShortMessage end{ShortMessage::Kind::NoteOff, 0, note & 0x7F, 0};
    (void)m_queue.Push({end, m_clock(), m_timing.FramesInMs(milliseconds)});
}

bool NoteRenderer::PlayFeedback(int soundId)
{
    if (!m_player.Start(soundId))
        return false;
    m_feedbackSent.fetch_add(1, std::memory_order_relaxed);
    m_activity = true;
    return true;
}

// Runs on the audio thread; a failure is only recorded here, and said by ReportAudioFaults().
bool NoteRenderer::Apply(const ShortMessage& m)
{
    switch (m.kind) {
    case ShortMessage::Kind::ProgramChange: {
        m_programs[m.channel] = m.data1;
        const bool taken = m_owner.load()->Sources()
                               ? Select(m.channel, {NoteSources::Soundfont::Main, static_cast<std::uint8_t>(m.data1)})
                               : fluid_synth_program_change(m_synth, m.channel, m.data1) == FLUID_OK;
        if (!taken)
            m_faults.program.Record(m.data1);
        break;
    }
    case ShortMessage::Kind::NoteOn: {
        // Where the table moved this note elsewhere, its preset is pinned with the program.
        if (const NoteSources* sources = m_owner.load()->Sources();
            sources && m.data2 > 0 && m_programs[m.channel] >= 0)
            if (const NoteSources::Source source = sources->For(m_programs[m.channel], m.data1);
                source != m_selected[m.channel])
                (void)Select(m.channel, source);
        // Refused for want of an instrument, the note was said with its program change. The other
        // refusal, every voice already taken within this step, only a flood of notes meets.
        const int voices = fluid_synth_get_active_voice_count(m_synth);
        if (fluid_synth_noteon(m_synth, m.channel, m.data1, m.data2) != FLUID_OK) {
            if (fluid_synth_get_active_voice_count(m_synth) >= Synthesizer::POLYPHONY)
                m_faults.note.Record(m.data1);
            return false;
        }
        if (m.data2 > 0 && voices < Synthesizer::POLYPHONY && fluid_synth_get_active_voice_count(m_synth) == voices) {
            // Taken, yet no voice started (none stolen: some were free): the instrument has no
            // sample for this key, as some soundfonts' instruments cover only part of the range.
            int font = 0, bank = 0, program = 0;
            if (fluid_synth_get_program(m_synth, m.channel, &font, &bank, &program) == FLUID_OK)
                m_faults.silentNote.Record(program * MIDI_KEYS + m.data1);
            return false;
        }
        break;
    }
    case ShortMessage::Kind::NoteOff:
        // Fails harmlessly for a note that is not sounding (one sent before the soundfont was ready).
        fluid_synth_noteoff(m_synth, m.channel, m.data1);
        break;
    case ShortMessage::Kind::Other:
        break;
    }
    return true;
}

bool NoteRenderer::Select(int channel, NoteSources::Source source)
{
    m_selected[channel] = source;
    const int id = m_owner.load()->SoundfontId(source.soundfont);
    return fluid_synth_program_select(m_synth, channel, id, 0, source.program) == FLUID_OK;
}

// The note-on after a program change waits with it, so the change never loads samples here; the time
// held shows in the latency log.
bool NoteRenderer::Held(const TimedMessageQueue::Entry& entry, std::int64_t nowNs)
{
    const ShortMessage& m = entry.message;
    const bool held = m.kind == ShortMessage::Kind::ProgramChange && entry.lengthFrames < 0 &&
                      !m_owner.load()->Pinned(m.data1) && nowNs - entry.stampNs < PROGRAM_HOLD_NS;
    if (held && m_heldSinceNs < 0)
        m_heldSinceNs = nowNs;
    if (!held && m_heldSinceNs >= 0) {
        if (m_probe)
            m_probe->ProgramHeld(nowNs - m_heldSinceNs);
        m_heldSinceNs = -1;
    }
    return held;
}

bool NoteRenderer::Render(int frames, float* left, float* right, std::int64_t latencyUs, int laterFrames)
{
    // fluid_synth_process() adds to the buffers; start from silence whatever the driver left there.
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    if (m_probe)
        m_probe->BlockStarting();
    if (m_restarted.exchange(false))
        Forget();
    if (m_activity.exchange(false))
        m_silentFrames = 0;
    const std::int64_t blockStart = m_synthFrames;
    bool synthesized = false;
    // Until the worker has made the synthesizer only the feedback sound plays.
    if (m_synth.load() && (EndsPending() || m_silentFrames < IDLE_AFTER_FRAMES)) {
        const std::int64_t start = m_synthFrames;
        const std::int64_t end = start + frames;
        const std::int64_t nowNs = m_clock();
        constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();
        for (;;) {
            const TimedMessageQueue::Entry* entry = m_queue.Front();
            if (entry && PressIsOver(*entry, nowNs)) {
                if (entry->noteOn != 0)
                    m_onsets.Publish({entry->noteOn, NoteOnset::Kind::Silent, 0});
                m_queue.Pop();
                continue;
            }
            // What was left while the queue was full follows everything queued before it.
            if (!entry && m_latest.Waiting()) {
                m_latest.Take([this, nowNs](const ShortMessage& m) { ApplyQueued({m, nowNs}, nowNs); });
                continue;
            }
            const std::int64_t entryAt = entry && !Held(*entry, nowNs) ? DueFrame(*entry) : NEVER;
            const std::int64_t planned = m_timing.Planned().frame;
            const std::int64_t plannedAt = planned >= 0 ? std::max(m_synthFrames, planned) : NEVER;
            // A queued note-off due in a later block holds back the messages after it.
            const std::int64_t at = std::min(entryAt, plannedAt);
            if (at >= end)
                break;
            const auto done = static_cast<int>(m_synthFrames - start);
            Synthesize(static_cast<int>(at - m_synthFrames), left + done, right + done);
            if (plannedAt <= entryAt) {
                EndPlannedNote();
            } else {
                ApplyQueued(*entry, nowNs);
                m_queue.Pop();
            }
        }
        const auto done = static_cast<int>(m_synthFrames - start);
        Synthesize(frames - done, left + done, right + done);
        synthesized = true;
        FindOnset(blockStart, frames, left, right, latencyUs, laterFrames);
    } else {
        m_lastPeak = 0.0f;
    }
    // The probe sees the synthesizer's own mix. The limiter scales a note without moving it in time,
    // but under a tail held at its ceiling a new note could never rise to the probe's threshold.
    if (m_probe)
        m_probe->BlockDone(left, right, frames, latencyUs);
    if (synthesized)
        m_limiter.Process(left, right, frames);
    bool sounding = m_player.MixInto(left, right, frames);
    // A feedback sound starts at the block's first frame, which leaves the output as a note's does.
    if (const std::uint32_t started = m_player.StartedInBlock(); started != 0)
        m_feedbackOnsets.Publish({started, NoteOnset::Kind::Sounded, BlockLeaves(latencyUs, laterFrames)});
    for (int i = 0; i < frames && !sounding; ++i)
        sounding = std::abs(left[i]) > SILENCE_LEVEL || std::abs(right[i]) > SILENCE_LEVEL;
    // A note-off still queued or planned keeps the output awake until it is due.
    m_silentFrames = sounding || EndsPending() ? 0 : std::min(m_silentFrames + frames, IDLE_AFTER_FRAMES);
    return m_silentFrames < IDLE_AFTER_FRAMES;
}

// Runs on the audio thread, first thing in a stream started anew (the server went away and is back,
// or answers only now): the presses and feedback sounds sent while there was no stream never sound;
// only each channel's program is kept. (What sounded at the loss the worker has ended: Hush().)
void NoteRenderer::Forget()
{
    m_player.Stop();
    // A note looked for, or dropped here, never sounds in this stream.
    if (m_onsetNoteOn != 0)
        m_onsets.Publish({m_onsetNoteOn, NoteOnset::Kind::Silent, 0});
    m_onsetNoteOn = 0;
    m_lastPeak = 0.0f;
    if (!m_synth.load())
        return;
    const auto programOnly = [this](const ShortMessage& m) {
        if (m.kind == ShortMessage::Kind::ProgramChange)
            (void)Apply(m);
    };
    while (const TimedMessageQueue::Entry* entry = m_queue.Front()) {
        if (entry->lengthFrames < 0)
            programOnly(entry->message);
        if (entry->noteOn != 0)
            m_onsets.Publish({entry->noteOn, NoteOnset::Kind::Silent, 0});
        m_queue.Pop();
    }
    m_latest.Take(programOnly);
}

// Worker, while no audio thread runs (the stream is lost and stopped): ends the notes that sounded
// at the loss, and renders away their reverberation, which a new stream would otherwise play.
void NoteRenderer::Hush()
{
    (void)fluid_synth_all_sounds_off(m_synth, -1);
    m_timing.Clear();
    std::vector<float> left(HUSH_BLOCK_FRAMES);
    std::vector<float> right(HUSH_BLOCK_FRAMES);
    int quiet = 0;
    for (int rendered = 0; rendered < HUSH_MAX_FRAMES && quiet < HUSH_QUIET_FRAMES; rendered += HUSH_BLOCK_FRAMES) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        Synthesize(HUSH_BLOCK_FRAMES, left.data(), right.data());
        const bool silent =
            std::all_of(left.begin(), left.end(), [](float x) { return std::abs(x) <= SILENCE_LEVEL; }) &&
            std::all_of(right.begin(), right.end(), [](float x) { return std::abs(x) <= SILENCE_LEVEL; });
        quiet = silent ? quiet + HUSH_BLOCK_FRAMES : 0;
    }
}

// The frame at which a queued message takes effect: a note-off that ends a note started here falls
// by the notes' timing; everything else takes effect at once.
std::int64_t NoteRenderer::DueFrame(const TimedMessageQueue::Entry& entry) const
{
    const ShortMessage& m = entry.message;
    if (m.kind != ShortMessage::Kind::NoteOff || entry.lengthFrames >= 0)
        return m_synthFrames;
    return m_timing.NoteOffFrame(m.channel, m.data1, entry.stampNs, m_synthFrames);
}

bool NoteRenderer::EndsPending() const
{
    return m_queue.Front() || m_timing.Planned().frame >= 0 || m_latest.Waiting();
}

// Whether a queued note-on waited so long that the output must have stood still, and its note-off
// already waits behind it (queued, or left while the queue was full): the key was pressed and
// released meanwhile, and the note is not played late (its note-off then ends nothing).
bool NoteRenderer::PressIsOver(const TimedMessageQueue::Entry& entry, std::int64_t nowNs) const
{
    const ShortMessage& m = entry.message;
    if (m.kind != ShortMessage::Kind::NoteOn || !m_timing.Stalled(entry.stampNs, nowNs))
        return false;
    const std::size_t size = m_queue.Size();
    for (std::size_t i = 1; i < size; ++i) {
        const TimedMessageQueue::Entry& later = m_queue.Peek(i);
        const ShortMessage& n = later.message;
        const bool note = n.kind == ShortMessage::Kind::NoteOn || n.kind == ShortMessage::Kind::NoteOff;
        if (note && later.lengthFrames < 0 && n.channel == m.channel && n.data1 == m.data1)
            return n.kind == ShortMessage::Kind::NoteOff;
    }
    return m_latest.Waiting(m.channel, m.data1);
}

// Runs on the audio thread: applies a queued message, keeping the notes' timing.
void NoteRenderer::ApplyQueued(const TimedMessageQueue::Entry& entry, std::int64_t nowNs)
{
    const ShortMessage& m = entry.message;
    if (entry.lengthFrames >= 0)
        m_timing.AnnounceLength(m.channel, m.data1, entry.lengthFrames);
    else if (m.kind == ShortMessage::Kind::NoteOn)
        m_timing.NoteOn(m.channel, m.data1, m_synthFrames, entry.stampNs, nowNs);
    else if (m.kind == ShortMessage::Kind::NoteOff)
        m_timing.NoteOff(m.channel, m.data1);
    if (entry.lengthFrames >= 0)
        return;
    const bool voiced = Apply(m);
    if (entry.noteOn == 0 || m.kind != ShortMessage::Kind::NoteOn)
        return;
    if (!voiced) {
        m_onsets.Publish({entry.noteOn, NoteOnset::Kind::Silent, 0});
        return;
    }
    // A later note-on replaces the one looked for: the report is of the latest.
    m_onsetNoteOn = entry.noteOn;
    m_onsetFrom = m_synthFrames;
    m_onsetLevel = std::max(SILENCE_LEVEL, 2.0f * m_lastPeak);
}

// Audio thread. The block's first frame leaves the output at the block's return (taken now, the
// block being all but done) plus the output's reported latency, less the frames of the write that
// latency counts from this block on; without a reported latency (FluidSynth's own drivers) only the
// return counts.
std::int64_t NoteRenderer::BlockLeaves(std::int64_t latencyUs, int laterFrames) const
{
    const std::int64_t now = m_clock();
    if (latencyUs < 0)
        return now;
    return now + latencyUs * 1000 - static_cast<std::int64_t>(laterFrames) * NoteTiming::NS_PER_SECOND / SAMPLE_RATE;
}

// Audio thread. The note's first sample above the level leaves the output at its place after the
// block's first frame. A note with a voice is never reported silent: under a loud tail its voice's
// start stands for it.
void NoteRenderer::FindOnset(std::int64_t blockStart, int frames, const float* left, const float* right,
                             std::int64_t latencyUs, int laterFrames)
{
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    m_lastPeak = peak;
    if (m_onsetNoteOn == 0)
        return;
    const auto from = static_cast<int>(std::max<std::int64_t>(0, m_onsetFrom - blockStart));
    for (int i = from; i < frames; ++i) {
        if (std::abs(left[i]) > m_onsetLevel || std::abs(right[i]) > m_onsetLevel) {
            const std::int64_t leaves = BlockLeaves(latencyUs, laterFrames) +
                                        static_cast<std::int64_t>(i) * NoteTiming::NS_PER_SECOND / SAMPLE_RATE;
            m_onsets.Publish({m_onsetNoteOn, NoteOnset::Kind::Sounded, leaves});
            m_onsetNoteOn = 0;
            return;
        }
    }
    if (m_synthFrames - m_onsetFrom >= ONSET_SEARCH_FRAMES) {
        // FluidSynth started the voice at its next step.
        const std::int64_t start = NoteTiming::NextStep(m_onsetFrom) - blockStart;
        const std::int64_t leaves =
            BlockLeaves(latencyUs, laterFrames) + start * NoteTiming::NS_PER_SECOND / SAMPLE_RATE;
        m_onsets.Publish({m_onsetNoteOn, NoteOnset::Kind::Sounded, leaves});
        m_onsetNoteOn = 0;
    }
}

// Runs on the audio thread: the note with an announced length has sounded that long.
void NoteRenderer::EndPlannedNote()
{
    const NoteTiming::PlannedEnd end = m_timing.EndPlanned();
    fluid_synth_noteoff(m_synth, end.channel, end.key);
}

void NoteRenderer::Synthesize(int frames, float* left, float* right)
{
    if (frames <= 0)
        return;
    // Reverb and chorus go into the same two buffers as the dry sound.
    float* effects[] = {left, right, left, right};
    float* dry[] = {left, right};
    fluid_synth_process(m_synth, frames, 4, effects, 2, dry);
    m_synthFrames += frames;
}
