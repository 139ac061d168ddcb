#pragma once

#include <chrono>

// When the engine's worker tries the sound server again, once it went away, did not answer or was
// not there at the start: soon at first, then twice as long after each try that failed, never more
// than MAX_INTERVAL apart, so a server that comes back is found within that (plus the try itself).
// Worker thread only.
class ServerRetry {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds FIRST_INTERVAL{250};
    static constexpr std::chrono::milliseconds MAX_INTERVAL{2000};

    // The server is gone at `now`: the first try is due FIRST_INTERVAL later.
    void Begin(Clock::time_point now);
    // A try that ended at `now` failed.
    void Failed(Clock::time_point now);
    // The server answered: no more tries.
    void End();

    bool Waiting() const { return m_waiting; }
    bool Due(Clock::time_point now) const { return m_waiting && now >= m_due; }
    // How long until the next try (zero once due); only while Waiting().
    std::chrono::milliseconds Left(Clock::time_point now) const;

private:
    bool m_waiting = false;
    std::chrono::milliseconds m_interval = FIRST_INTERVAL;
    Clock::time_point m_due;
};
