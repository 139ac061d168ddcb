#include "StreamWake.h"

#include <cerrno>

#include <sys/eventfd.h>
#include <unistd.h>

StreamWake::StreamWake() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

StreamWake::~StreamWake()
{
    if (m_fd >= 0)
        close(m_fd);
}

void StreamWake::Post()
{
    m_wakes.fetch_add(1);
    if (m_sleeping.exchange(false)) {
        const std::uint64_t one = 1;
        // Cannot fail short of the counter reaching 2^64 - 1.
        if (write(m_fd, &one, sizeof one) < 0)
            m_sleeping = true;
    }
}

void StreamWake::Signal()
{
    // Cannot fail short of the counter reaching 2^64 - 1.
    const std::uint64_t one = 1;
    (void)!write(m_fd, &one, sizeof one);
}

bool StreamWake::Drain()
{
    std::uint64_t count = 0;
    // Empty (EAGAIN) after a wake-up that another already served.
    return read(m_fd, &count, sizeof count) >= 0 || errno == EAGAIN;
}

void StreamWake::Seen()
{
    m_wakesSeen = m_wakes.load();
}

bool StreamWake::Sleep()
{
    m_sleeping.store(true);
    if (m_wakes.load() != m_wakesSeen) {
        m_sleeping.store(false);
        return false;
    }
    return true;
}
