#include "WorkerWake.h"

#include <cerrno>
#include <ctime>

WorkerWake::WorkerWake()
{
    // Fails only for an initial value above SEM_VALUE_MAX.
    (void)sem_init(&m_semaphore, 0, 0);
}

WorkerWake::~WorkerWake()
{
    sem_destroy(&m_semaphore);
}

void WorkerWake::Post()
{
    // Fails only when SEM_VALUE_MAX wake-ups wait already: the worker wakes anyway.
    (void)sem_post(&m_semaphore);
}

void WorkerWake::Wait()
{
    while (sem_wait(&m_semaphore) != 0 && errno == EINTR) {
    }
    TakeAll();
}

void WorkerWake::WaitAtMost(std::chrono::milliseconds timeout)
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long long ns = until.tv_nsec + static_cast<long long>(timeout.count()) * 1'000'000;
    until.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
    until.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    while (sem_clockwait(&m_semaphore, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
    TakeAll();
}

void WorkerWake::TakeAll()
{
    while (sem_trywait(&m_semaphore) == 0) {
    }
}
