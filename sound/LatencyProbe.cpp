#include "LatencyProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>

#include "SilenceLevel.h"

namespace {

// -60 dBFS: a note whose whole output stays below this has ended.
constexpr float QUIET = 1e-3f;

void WriteTime(std::ostream& out, std::int64_t value)
{
    out << ' ';
    if (value == LatencyProbe::NONE)
        out << '-';
    else
        out << value;
}

long Microseconds(int frames, int rate)
{
    return rate > 0 ? std::lround(frames * 1e6 / rate) : 0;
}

}  // namespace

LatencyProbe::LatencyProbe(std::size_t capacity, ClockFunction clock)
    : m_clock(clock),
      m_slots(std::make_unique<Slot[]>(capacity)),
      m_capacity(capacity)
{
}

std::int64_t LatencyProbe::SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LatencyProbe::NoteOnSending(int key)
{
    m_noteHeld = false;
    m_onPending = false;
    m_offPending = false;
    if (m_count == m_capacity) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Slot& slot = m_slots[m_count];
    slot.key = key;
    slot.program = m_program;
    slot.press = m_press;
    slot.on = m_clock();
    m_sounding = m_count;
    m_noteHeld = true;
    m_onPending = true;
    ++m_count;
    m_notesOn.store(m_count, std::memory_order_release);
}

void LatencyProbe::NoteOffSending(int key)
{
    if (!m_noteHeld || m_slots[m_sounding].key != key)
        return;
    m_noteHeld = false;
    m_offPending = true;
    Slot& slot = m_slots[m_sounding];
    slot.release = m_release;
    slot.offSent = m_clock();
}

void LatencyProbe::SynthesizerTook()
{
    if (m_onPending)
        m_notesStarted.store(m_sounding + 1, std::memory_order_release);
    if (m_offPending)
        m_noteOff.store(m_sounding + 1, std::memory_order_release);
    m_onPending = false;
    m_offPending = false;
}

void LatencyProbe::OutputStarted(const std::string& driver, int rate, int bufferFrames, int requestFrames)
{
    const std::string line = "output " + driver + ' ' + std::to_string(rate) + ' ' + std::to_string(bufferFrames) +
                             ' ' + std::to_string(Microseconds(bufferFrames, rate)) + ' ' +
                             std::to_string(requestFrames) + ' ' + std::to_string(Microseconds(requestFrames, rate));
    std::lock_guard lock(m_outputsMutex);
    m_outputs.push_back(line);
}

void LatencyProbe::BlockStarting()
{
    m_startedNow = m_notesStarted.load(std::memory_order_acquire);
    m_offNow = m_noteOff.load(std::memory_order_acquire);
}

void LatencyProbe::BlockDone(const float* left, const float* right, int frames, std::int64_t reportedUs)
{
    const std::int64_t now = m_clock();
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});

    if (m_startedNow != m_seenStarted) {
        m_seenStarted = m_startedNow;
        Slot& slot = m_slots[m_startedNow - 1];
        slot.start.store(now, std::memory_order_relaxed);
        slot.reportedUs.store(reportedUs, std::memory_order_relaxed);
        m_awaitingFirst = m_startedNow;
        m_awaitingQuiet = 0;
        m_reference = m_lastPeak;
    }
    if (m_awaitingFirst != 0 && peak > std::max(SILENCE_LEVEL, 2.0f * m_reference)) {
        m_slots[m_awaitingFirst - 1].first.store(now, std::memory_order_relaxed);
        m_awaitingFirst = 0;
    }
    if (m_offNow != m_seenOff) {
        m_seenOff = m_offNow;
        m_slots[m_offNow - 1].off.store(now, std::memory_order_relaxed);
        if (m_offNow == m_seenStarted)
            m_awaitingQuiet = m_offNow;
    }
    if (m_awaitingQuiet != 0 && peak < QUIET) {
        m_slots[m_awaitingQuiet - 1].quiet.store(now, std::memory_order_relaxed);
        m_awaitingQuiet = 0;
    }
    m_lastPeak = peak;
}

std::vector<LatencyProbe::Record> LatencyProbe::Records() const
{
    std::vector<Record> records;
    const std::size_t count = m_notesOn.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i) {
        const Slot& slot = m_slots[i];
        records.push_back({slot.key, slot.program, slot.press, slot.on, slot.start.load(), slot.first.load(),
                           slot.release, slot.offSent, slot.off.load(), slot.quiet.load(), slot.reportedUs.load()});
    }
    return records;
}

void LatencyProbe::ProgramHeld(std::int64_t nanoseconds)
{
    m_held.fetch_add(1, std::memory_order_relaxed);
    std::int64_t longest = m_longestHold.load(std::memory_order_relaxed);
    while (nanoseconds > longest && !m_longestHold.compare_exchange_weak(longest, nanoseconds))
        ;
}

std::uint64_t LatencyProbe::Dropped() const
{
    return m_dropped.load();
}

void LatencyProbe::Write(std::ostream& out) const
{
    out << "velmora-latency 3\n";
    {
        std::lock_guard lock(m_outputsMutex);
        for (const std::string& line : m_outputs)
            out << line << '\n';
    }
    const std::vector<Record> records = Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        out << "note " << i << ' ' << r.key << ' ';
        if (r.program < 0)
            out << '-';
        else
            out << r.program;
        for (std::int64_t time : {r.press, r.on, r.start, r.first, r.release, r.offSent, r.off, r.quiet, r.reportedUs})
            WriteTime(out, time);
        out << '\n';
    }
    out << "dropped " << Dropped() << '\n';
    out << "held " << Held() << ' ' << LongestHold() << '\n';
}
