#include "LatencyProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// -94 dBFS: the quietest sample counted as sound.
constexpr float SILENT = 2e-5f;
// -60 dBFS: a note whose whole output stays below this has ended.
constexpr float QUIET = 1e-3f;

std::string GamePath()
{
    const char* path = std::getenv(CLatencyProbe::ENVIRONMENT);
    return path ? path : "";
}

void WriteTime(std::ostream& out, std::int64_t value)
{
    out << ' ';
    if (value == CLatencyProbe::NONE)
        out << '-';
    else
        out << value;
}

long Microseconds(int frames, int rate)
{
    return rate > 0 ? std::lround(frames * 1e6 / rate) : 0;
}

}  // namespace

CLatencyProbe::CLatencyProbe() : m_on(false), m_clock(&SteadyNanoseconds), m_capacity(0) {}

CLatencyProbe::CLatencyProbe(std::size_t capacity, ClockFunction clock)
    : m_on(true), m_clock(clock), m_slots(std::make_unique<Slot[]>(capacity)), m_capacity(capacity)
{
}

CLatencyProbe::CLatencyProbe(std::string path)
    : m_on(!path.empty()),
      m_clock(&SteadyNanoseconds),
      m_slots(m_on ? std::make_unique<Slot[]>(GAME_CAPACITY) : nullptr),
      m_capacity(m_on ? GAME_CAPACITY : 0),
      m_path(std::move(path))
{
}

CLatencyProbe::~CLatencyProbe()
{
    if (m_path.empty())
        return;
    // Only a regular file: opening a FIFO for writing would wait for a reader, holding up the exit.
    struct stat info {};
    const bool exists = ::stat(m_path.c_str(), &info) == 0;
    const int fd = exists && !S_ISREG(info.st_mode)
                       ? -1
                       : ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    const int error = errno;
    if ((exists && !S_ISREG(info.st_mode)) || (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)))) {
        std::fprintf(stderr, "velmora: the latency log %s is not a regular file, nothing written: set %s to the name of a regular file\n",
                     m_path.c_str(), ENVIRONMENT);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    if (fd < 0) {
        std::fprintf(stderr, "velmora: could not write the latency log %s: %s\n", m_path.c_str(), std::strerror(error));
        return;
    }
    std::ostringstream text;
    Write(text);
    const std::string bytes = text.str();
    int failure = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    for (std::size_t done = 0; failure == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            failure = n == 0 ? EIO : errno;
    }
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        std::fprintf(stderr, "velmora: could not write the latency log %s: %s\n", m_path.c_str(), std::strerror(failure));
}

CLatencyProbe& CLatencyProbe::Game()
{
    static CLatencyProbe probe(GamePath());
    return probe;
}

std::int64_t CLatencyProbe::SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CLatencyProbe::RecordNoteOn(int key)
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

void CLatencyProbe::RecordNoteOff(int key)
{
    if (!m_noteHeld || m_slots[m_sounding].key != key)
        return;
    m_noteHeld = false;
    m_offPending = true;
    Slot& slot = m_slots[m_sounding];
    slot.release = m_release;
    slot.offSent = m_clock();
}

void CLatencyProbe::Publish()
{
    if (m_onPending)
        m_notesStarted.store(m_sounding + 1, std::memory_order_release);
    if (m_offPending)
        m_noteOff.store(m_sounding + 1, std::memory_order_release);
    m_onPending = false;
    m_offPending = false;
}

void CLatencyProbe::OutputStarted(const std::string& driver, int rate, int bufferFrames, int requestFrames)
{
    if (!m_on)
        return;
    const std::string line = "output " + driver + ' ' + std::to_string(rate) + ' ' + std::to_string(bufferFrames) + ' ' +
                             std::to_string(Microseconds(bufferFrames, rate)) + ' ' + std::to_string(requestFrames) +
                             ' ' + std::to_string(Microseconds(requestFrames, rate));
    std::lock_guard lock(m_outputsMutex);
    m_outputs.push_back(line);
}

void CLatencyProbe::BeforeBlock()
{
    m_startedNow = m_notesStarted.load(std::memory_order_acquire);
    m_offNow = m_noteOff.load(std::memory_order_acquire);
}

void CLatencyProbe::AfterBlock(const float* left, const float* right, int frames, std::int64_t reportedUs)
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
    if (m_awaitingFirst != 0 && peak > std::max(SILENT, 2.0f * m_reference)) {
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

std::vector<CLatencyProbe::Record> CLatencyProbe::Records() const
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

std::uint64_t CLatencyProbe::Dropped() const
{
    return m_dropped.load();
}

void CLatencyProbe::Write(std::ostream& out) const
{
    out << "velmora-latency 2\n";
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
        for (std::int64_t time :
             {r.press, r.on, r.start, r.first, r.release, r.offSent, r.off, r.quiet, r.reportedUs})
            WriteTime(out, time);
        out << '\n';
    }
    out << "dropped " << Dropped() << '\n';
}
