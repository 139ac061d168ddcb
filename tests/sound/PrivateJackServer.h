#pragma once

#include <string>

#include <sys/types.h>

// A JACK server of the test's own (dummy back end, no sound hardware), which the process's
// JACK_DEFAULT_SERVER points at while the object lives. Its name comes from a small pool whose
// members are locked by the process using them: jackd keeps at most 8 servers in its registry
// and frees the entry of one that died without saying so only when a server of the same name
// starts, so names never used again would fill it. Synchronous, so that on a loaded machine a cycle
// waits for a late client rather than losing the MIDI events of that cycle. Running() is false,
// with the reason in Why(), when jackd does not start or answer.
class PrivateJackServer {
public:
    // Whether jackd is installed.
    static bool Installed();

    PrivateJackServer();
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    bool Running() const { return m_pid > 0; }
    std::string Why() const { return m_why; }
    pid_t Pid() const { return m_pid; }
    // Ends the server as its user would.
    void Stop();
    // Starts it again after Stop, under the same name.
    void Start();

private:
    int m_lock = -1;
    std::string m_name;
    std::string m_log;
    std::string m_why;
    pid_t m_pid = -1;
};
