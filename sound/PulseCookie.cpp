#include "PulseCookie.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

// Reads zeros; libpulse opens it read-write and locks it as it does a cookie file, which works.
constexpr const char* ZEROS = "/dev/zero";

std::string PasswordHome()
{
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !entry.pw_dir)
        return {};
    return entry.pw_dir;
}

bool Readable(const std::string& path)
{
    return access(path.c_str(), R_OK) == 0;
}

}  // namespace

// libpulse's order: the configuration folder's cookie, ~/.pulse-cookie (saying so when there is no
// absolute home), then the configuration folder's cookie again, which it makes if missing: that
// last is out of reach here, as the game writes nothing the player did not ask for.
bool PulseCookieWithinReach(const char* home, const char* configHome)
{
    const std::string homeFolder = home ? home : PasswordHome();
    const bool homeUsable = !homeFolder.empty() && homeFolder.front() == '/';
    std::string cookie;
    if (configHome && *configHome)
        cookie = std::string(configHome) + "/pulse/cookie";
    else if (homeUsable)
        cookie = homeFolder + "/.config/pulse/cookie";
    if (!cookie.empty() && Readable(cookie))
        return true;
    if (!homeUsable)
        return false;
    return Readable(homeFolder + "/.pulse-cookie");
}

void PreparePulseCookie()
{
    if (!std::getenv("PULSE_COOKIE") && !PulseCookieWithinReach(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME")))
        (void)setenv("PULSE_COOKIE", ZEROS, 1);
}
