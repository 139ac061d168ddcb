#include "PrivateJackServer.h"

#include <jack/jack.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// More than the tests run at once.
constexpr int NAMES = 4;

void Quiet(const char*) {}

bool Exited(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

std::string LastLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty())
            last = line;
    }
    return last;
}

}  // namespace

bool PrivateJackServer::Installed()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (::access((folders.substr(start, end - start) + "/jackd").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

PrivateJackServer::PrivateJackServer()
{
    const auto lockFile = [](int n) {
        return (std::filesystem::temp_directory_path() / ("velmora-unit-jack-" + std::to_string(n) + ".lock")).string();
    };
    int slot = -1;
    for (int n = 0; n < NAMES && slot < 0; ++n) {
        m_lock = ::open(lockFile(n).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) == 0)
            slot = n;
        else if (m_lock >= 0)
            ::close(m_lock);
    }
    if (slot < 0) {
        // Every name is in use: waits for one.
        slot = static_cast<int>(getpid() % NAMES);
        m_lock = ::open(lockFile(slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) {
            m_why = "no lock file for the server's name";
            return;
        }
    }
    m_name = "velmora-unit-jack-" + std::to_string(slot);
    m_log = lockFile(slot) + ".log";
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    Start();
}

void PrivateJackServer::Start()
{
    std::vector<std::string> args{"jackd", "--no-realtime", "--sync", "-n", m_name, "-d", "dummy",
                                  "-r",    "48000",         "-p",     "256"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_why = "jackd could not be started";
        return;
    }
    m_pid = pid;
    m_why.clear();
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    // Answers once a client can connect.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Exited(pid)) {
            m_pid = -1;
            m_why = "jackd -n " + m_name + " exited at once: " + LastLine(m_log);
            return;
        }
        if (jack_client_t* client = jack_client_open("velmora-probe", JackNoStartServer, nullptr)) {
            jack_client_close(client);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    m_why = "jackd -n " + m_name + " did not answer: " + LastLine(m_log);
}

PrivateJackServer::~PrivateJackServer()
{
    Stop();
    if (m_lock >= 0)
        ::close(m_lock);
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
        const std::string file = entry.path().filename().string();
        if (file.starts_with("jack_sem.") && file.find("_" + m_name + "_") != std::string::npos)
            std::filesystem::remove(entry.path(), error);
    }
}
