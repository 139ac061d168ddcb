#include "TimedMessageQueue.h"

bool TimedMessageQueue::Push(const Entry& entry)
{
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    const std::size_t next = (tail + 1) % SLOTS;
    if (next == m_head.load(std::memory_order_acquire))
        return false;
    m_entries[tail] = entry;
    m_tail.store(next, std::memory_order_release);
    return true;
}

const TimedMessageQueue::Entry* TimedMessageQueue::Front() const
{
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    if (head == m_tail.load(std::memory_order_acquire))
        return nullptr;
    return &m_entries[head];
}

void TimedMessageQueue::Pop()
{
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    m_head.store((head + 1) % SLOTS, std::memory_order_release);
}

std::size_t TimedMessageQueue::Size() const
{
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    return (m_tail.load(std::memory_order_acquire) + SLOTS - head) % SLOTS;
}

const TimedMessageQueue::Entry& TimedMessageQueue::Peek(std::size_t index) const
{
    return m_entries[(m_head.load(std::memory_order_relaxed) + index) % SLOTS];
}
