#include "PrivateJackServer.h"

#include <jack/jack.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void Quiet(const char*) {}

bool Exited(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

}  // namespace

PrivateJackServer::PrivateJackServer()
{
    m_name = "velmora-test-" + std::to_string(getpid()) + "-" + std::to_string(std::random_device{}());
    std::vector<std::string> args{"jackd", "--no-realtime", "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "256"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_why = "jackd could not be started (package jackd2)";
        return;
    }
    m_pid = pid;
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    // Answers once a client can connect.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Exited(pid)) {
            m_pid = -1;
            m_why = "jackd exited at once";
            return;
        }
        if (jack_client_t* client = jack_client_open("velmora-probe", JackNoStartServer, nullptr)) {
            jack_client_close(client);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    m_why = "jackd did not answer";
}

PrivateJackServer::~PrivateJackServer()
{
    Stop();
}

void PrivateJackServer::Stop()
{
    if (m_pid <= 0)
        return;
    // A frozen server is thawed first so that it can clean up after itself.
    kill(m_pid, SIGCONT);
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Exited(m_pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
    // The semaphores of clients that outlived the server stay behind otherwise.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        if (entry.path().filename().string().starts_with("jack_sem.") &&
            entry.path().filename().string().find("_" + m_name + "_") != std::string::npos)
            std::filesystem::remove(entry.path(), error);
    }
}
