#include "WakeCall.h"

void WakeCall::operator()()
{
    const std::lock_guard lock(m_mutex);
    if (m_wake)
        m_wake();
}

void WakeCall::Close()
{
    const std::lock_guard lock(m_mutex);
    m_wake = nullptr;
}
