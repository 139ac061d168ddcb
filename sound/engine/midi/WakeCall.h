#pragma once

#include <functional>
#include <mutex>

// The consumer's wake callback as an input's own thread calls it: never again once the input is
// closed, as the consumer may be gone by then. Not for real-time threads (it locks).
class WakeCall {
public:
    explicit WakeCall(std::function<void()> wake) : m_wake(std::move(wake)) {}

    void operator()();
    // After this returns, the callback is not running and is not called again.
    void Close();

private:
    std::mutex m_mutex;
    std::function<void()> m_wake;
};
