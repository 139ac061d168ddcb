#include "ServerRetry.h"

#include <algorithm>

void ServerRetry::Begin(Clock::time_point now)
{
    m_waiting = true;
    m_interval = FIRST_INTERVAL;
    m_due = now + m_interval;
}

void ServerRetry::Failed(Clock::time_point now)
{
    m_interval = std::min(2 * m_interval, MAX_INTERVAL);
    m_due = now + m_interval;
}

void ServerRetry::End()
{
    m_waiting = false;
}

std::chrono::milliseconds ServerRetry::Left(Clock::time_point now) const
{
    if (now >= m_due)
        return std::chrono::milliseconds{0};
    // Rounded up: woken a little early, the worker would find the try not yet due and wait again.
    return std::chrono::ceil<std::chrono::milliseconds>(m_due - now);
}
