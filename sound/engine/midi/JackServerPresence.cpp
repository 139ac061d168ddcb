#include "JackServerPresence.h"

#include <jack/jack.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// jack2's folder for its sockets and shared memory on Linux.
constexpr const char* SERVER_FOLDER = "/dev/shm";

bool IsPipeWiresLibjack()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&jack_client_open), &info) != 0 && info.dli_fname &&
           std::strstr(info.dli_fname, "pipewire") != nullptr;
}

}  // namespace

bool JackServerMayAnswer()
{
    static const bool pipeWire = IsPipeWiresLibjack();
    if (pipeWire)
        return true;
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    const std::string server = named && *named ? named : "default";
    const std::string socket = std::string(SERVER_FOLDER) + "/jack_" + server + "_" +
                               (std::getenv("JACK_PROMISCUOUS_SERVER") ? "" : std::to_string(getuid()) + "_") + "0";
    struct stat info = {};
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}
