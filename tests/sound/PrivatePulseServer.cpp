#include "PrivatePulseServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

PrivatePulseServer::PrivatePulseServer(bool start)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-pulse.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        m_why = "no temporary directory";
        return;
    }
    m_dir = pattern;
    m_socket = m_dir + "/native";
    setenv("PULSE_SERVER", ("unix:" + m_socket).c_str(), 1);
    if (start)
        Start();
}

bool PrivatePulseServer::Start()
{
    if (m_dir.empty())
        return false;
    std::error_code error;
    // A killed server leaves its socket behind.
    std::filesystem::remove(m_socket, error);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const char* name : {"XDG_RUNTIME_DIR=", "PULSE_RUNTIME_PATH=", "PULSE_STATE_PATH=", "HOME="})
        env.push_back(name + m_dir);
    std::vector<std::string> args{"pulseaudio",
                                  "-n",
                                  "--daemonize=no",
                                  "--exit-idle-time=-1",
                                  "--use-pid-file=no",
                                  "--log-target=file:" + m_dir + "/log",
                                  "-L",
                                  "module-null-sink",
                                  "-L",
                                  "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket};
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        m_why = "pulseaudio could not be started (package pulseaudio)";
        return false;
    }
    m_pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(m_socket, error) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!std::filesystem::exists(m_socket, error)) {
        Kill();
        m_why = "pulseaudio did not open its socket";
        return false;
    }
    return true;
}

PrivatePulseServer::~PrivatePulseServer()
{
    Kill();
    if (!m_dir.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
}

void PrivatePulseServer::Kill(int sig)
{
    if (m_pid <= 0)
        return;
    kill(m_pid, sig);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}
