#include "PrivatePipeWireServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* NULL_SINK = R"(context.objects = [
    { factory = adapter
      args = {
          factory.name = support.null-audio-sink
          node.name = "velmora_tests"
          media.class = "Audio/Sink"
          object.linger = true
          audio.position = [ FL FR ]
      }
    }
]
)";

}  // namespace

PrivatePipeWireServer::PrivatePipeWireServer(bool withSink)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-pipewire.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        m_why = "no temporary directory";
        return;
    }
    m_dir = pattern;
    std::error_code error;
    const std::filesystem::path conf = std::filesystem::path(m_dir) / "config" / "pipewire" / "pipewire.conf.d";
    std::filesystem::create_directories(conf, error);
    if (withSink)
        std::ofstream(conf / "null-sink.conf") << NULL_SINK;
    setenv("PIPEWIRE_RUNTIME_DIR", m_dir.c_str(), 1);
    const std::string bus = m_dir + "/bus";
    m_bus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus});
    if (Appears(bus, m_bus))
        m_daemon = Spawn({"pipewire"});
    if (Appears(m_dir + "/pipewire-0", m_daemon))
        m_manager = Spawn({"wireplumber"});
    if (m_daemon <= 0 || m_manager <= 0) {
        Kill();
        m_why = "pipewire, wireplumber and dbus-daemon could not be started (packages pipewire, wireplumber, "
                "dbus-daemon)";
        return;
    }
    m_managerReady = WaitForTheManager(withSink ? "\"velmora_tests\"" : "Found \"default\" metadata");
}

// Whether the session manager answers with `sign` in its default metadata (the null sink made the
// default, or the metadata itself where there is no sink) within a few seconds. Until it has, a
// stream that connects may meet "no node available" and be put in its error state, which the game
// rightly takes for a lost stream; or, where no sink comes, meet nothing at all.
bool PrivatePipeWireServer::WaitForTheManager(const std::string& sign)
{
    const std::string answer = m_dir + "/pw-metadata.log";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        const pid_t query = Spawn({"pw-metadata", "-n", "default", "0", "default.audio.sink"});
        if (query > 0)
            waitpid(query, nullptr, 0);
        std::ifstream in(answer);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(sign) != std::string::npos)
            return true;
        std::filesystem::remove(answer);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Whether `path` is made by the program `pid` within a few seconds.
bool PrivatePipeWireServer::Appears(const std::string& path, pid_t pid) const
{
    if (pid <= 0)
        return false;
    std::error_code error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path, error) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(path, error);
}

pid_t PrivatePipeWireServer::Spawn(std::vector<std::string> args)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0)
            env.emplace_back(*e);
    for (const char* name : {"XDG_RUNTIME_DIR=", "PIPEWIRE_RUNTIME_DIR=", "HOME="})
        env.push_back(name + m_dir);
    env.push_back("XDG_CONFIG_HOME=" + m_dir + "/config");
    env.push_back("XDG_STATE_HOME=" + m_dir + "/state");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_dir + "/bus");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (m_dir + "/" + args[0] + ".log").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return spawned ? pid : -1;
}

PrivatePipeWireServer::~PrivatePipeWireServer()
{
    Kill();
    unsetenv("PIPEWIRE_RUNTIME_DIR");
    if (!m_dir.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
}

void PrivatePipeWireServer::Signal(int sig)
{
    if (sig == SIGKILL) {
        Kill();
        return;
    }
    if (m_daemon > 0)
        kill(m_daemon, sig);
}

void PrivatePipeWireServer::Kill()
{
    for (pid_t* pid : {&m_manager, &m_daemon, &m_bus}) {
        if (*pid <= 0)
            continue;
        kill(*pid, SIGCONT);
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
    }
}
