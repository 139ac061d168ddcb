#pragma once

#include <string>

#include <sys/types.h>

// A PulseAudio server of the test's own, playing into a null sink, reached through a socket in a
// fresh directory; the process's PULSE_SERVER points at it while the object lives. Skips the test
// (Running() false) when the server cannot be started.
class CPrivatePulseServer {
public:
    CPrivatePulseServer();
    ~CPrivatePulseServer();
    CPrivatePulseServer(const CPrivatePulseServer&) = delete;
    CPrivatePulseServer& operator=(const CPrivatePulseServer&) = delete;

    bool Running() const { return m_pid > 0; }
    std::string Why() const { return m_why; }
    // Ends the server at once, as a crash or `pulseaudio -k` would.
    void Kill();

private:
    std::string m_dir;
    std::string m_why;
    pid_t m_pid = -1;
};
