#pragma once

#include <string>

#include <sys/types.h>

// A JACK server of the test's own (dummy back end, no sound hardware) under a unique name, which
// the process's JACK_DEFAULT_SERVER points at while the object lives. Running() is false, with the
// reason in Why(), when jackd is missing or does not answer.
class PrivateJackServer {
public:
    PrivateJackServer();
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    bool Running() const { return m_pid > 0; }
    std::string Why() const { return m_why; }
    pid_t Pid() const { return m_pid; }
    // Ends the server as its user would.
    void Stop();

private:
    std::string m_name;
    std::string m_why;
    pid_t m_pid = -1;
};
