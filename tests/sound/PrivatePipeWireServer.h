#pragma once

#include <csignal>
#include <string>
#include <vector>

#include <sys/types.h>

// A PipeWire daemon of the test's own with a null sink and its session manager (WirePlumber, on a
// session bus of its own, which it needs), whose socket lies in a fresh directory; the process's PIPEWIRE_RUNTIME_DIR points there while the object
// lives. Skips the test (Running() false) when the programs cannot be started.
class PrivatePipeWireServer {
public:
    // Without `withSink` the daemon has no sink at all: a stream meets "no node available".
    explicit PrivatePipeWireServer(bool withSink = true);
    ~PrivatePipeWireServer();
    PrivatePipeWireServer(const PrivatePipeWireServer&) = delete;
    PrivatePipeWireServer& operator=(const PrivatePipeWireServer&) = delete;

    bool Running() const { return m_daemon > 0; }
    // The session manager has started and chosen the null sink, if there is one, as the default:
    // a stream that connects now is linked to it.
    bool ManagerReady() const { return m_managerReady; }
    std::string Why() const { return m_why; }
    // Sends `sig` to the daemon (SIGSTOP, SIGCONT); SIGKILL ends it and its session manager, as a
    // crash of the daemon does, and waits until they are gone.
    void Signal(int sig);

private:
    pid_t Spawn(std::vector<std::string> args);
    bool Appears(const std::string& path, pid_t pid) const;
    bool WaitForTheManager(const std::string& sign);
    void Kill();

    std::string m_dir;
    std::string m_why;
    pid_t m_daemon = -1;
    pid_t m_manager = -1;
    pid_t m_bus = -1;
    bool m_managerReady = false;
};
