#pragma once

#include <atomic>

// A fault met on the audio thread and said on the control side: the audio thread, which never
// allocates or writes to stderr, only keeps the first value that failed (a program, a note); the
// control side takes it once, words it and reports it.
class AudioFault {
public:
    static constexpr int NONE = -1;

    // Audio thread: keeps `value` (0 or more) unless a value was kept before.
    void Record(int value)
    {
        int none = NONE;
        (void)m_value.compare_exchange_strong(none, value, std::memory_order_relaxed);
    }
    // Control side: the value that failed, the first time it is asked after the fault; NONE before
    // the fault and ever after.
    int Take()
    {
        const int value = m_value.load(std::memory_order_relaxed);
        if (value < 0)
            return NONE;
        m_value.store(TAKEN, std::memory_order_relaxed);
        return value;
    }

private:
    static constexpr int TAKEN = -2;
    std::atomic<int> m_value{NONE};
};
