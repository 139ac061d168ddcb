#pragma once

#include <chrono>

#include <semaphore.h>

// Wakes the engine's worker from any thread, the audio thread included: Post() is a POSIX
// semaphore's, which never blocks, locks or allocates. A Post() made while the worker is busy is
// kept, so it is never lost between the worker's look at its work and its wait.
class WorkerWake {
public:
    WorkerWake();
    ~WorkerWake();
    WorkerWake(const WorkerWake&) = delete;
    WorkerWake& operator=(const WorkerWake&) = delete;

    void Post();
    // Worker: waits for a Post() (at most `timeout`), then takes every Post() made so far.
    void Wait();
    void WaitAtMost(std::chrono::milliseconds timeout);

private:
    void TakeAll();

    sem_t m_semaphore;
};
