#pragma once

#include <atomic>
#include <cstdint>

// The handshake that wakes a sleeping stream: an eventfd the stream's thread watches, and a count of
// wake-ups. Post() counts, then signals the descriptor if the stream sleeps; the stream, about to
// sleep, marks itself asleep and stays awake if the count moved since it last rendered, so a wake-up
// that arrives while it falls asleep is never lost. Post() and Signal() never block and never
// allocate.
class StreamWake {
public:
    StreamWake();
    ~StreamWake();
    StreamWake(const StreamWake&) = delete;
    StreamWake& operator=(const StreamWake&) = delete;

    // Whether the eventfd could be made; without it nothing can wake the stream.
    bool Usable() const { return m_fd >= 0; }
    // The descriptor the stream's thread watches for input.
    int Descriptor() const { return m_fd; }

    // Any thread: counts a wake-up and, if the stream sleeps, signals the descriptor.
    void Post();
    // Any thread: signals the descriptor whether or not the stream sleeps.
    void Signal();
    // The stream's thread, on input: empties the descriptor; false when reading it failed.
    bool Drain();
    // The stream's thread, before it renders: the wake-ups so far are served.
    void Seen();
    // The stream's thread, about to sleep: marks it asleep and returns true, or returns false (and
    // leaves it awake) when a wake-up came since Seen().
    bool Sleep();
    // Before the stream starts: awake.
    void Reset() { m_sleeping.store(false); }
    bool Asleep() const { return m_sleeping.load(); }

private:
    int m_fd = -1;
    std::atomic<std::uint64_t> m_wakes{0};
    std::atomic<bool> m_sleeping{false};
    std::uint64_t m_wakesSeen = 0;
};
