#pragma once

#include <string>

#include <csignal>

#include <sys/types.h>

// A PulseAudio server of the test's own, playing into a null sink, reached through a socket in a
// fresh directory; the process's PULSE_SERVER points at it while the object lives. Skips the test
// (Running() false) when the server cannot be started. With `start` false, PULSE_SERVER points at
// the socket before any server is there, until Start().
class PrivatePulseServer {
public:
    explicit PrivatePulseServer(bool start = true);
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool Running() const { return m_pid > 0; }
    std::string Why() const { return m_why; }
    // Starts a server on the same socket (again, after Kill()); false, with Why(), when it cannot.
    bool Start();
    // Ends the server at once, as a crash or `pulseaudio -k` would (SIGKILL), or as a session's
    // end or `systemctl --user restart` does (SIGTERM), and waits until it is gone.
    void Kill(int sig = SIGKILL);

private:
    std::string m_dir;
    std::string m_socket;
    std::string m_why;
    pid_t m_pid = -1;
};
