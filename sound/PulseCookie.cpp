#include "PulseCookie.h"

#include <cstdlib>
#include <filesystem>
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

// Whether libpulse could make `file`: it makes every missing folder above it.
bool Makeable(const std::filesystem::path& file)
{
    std::error_code error;
    for (std::filesystem::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (std::filesystem::exists(status))
            return std::filesystem::is_directory(status) && access(folder.c_str(), W_OK | X_OK) == 0;
        if (folder == folder.parent_path())
            break;
    }
    return false;
}

}  // namespace

// libpulse's order: the configuration folder's cookie, ~/.pulse-cookie (saying so when there is no
// absolute home), then the configuration folder's cookie again, made if missing.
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
    return Readable(homeFolder + "/.pulse-cookie") || (!cookie.empty() && Makeable(cookie));
}

void PreparePulseCookie()
{
    if (!std::getenv("PULSE_COOKIE") && !PulseCookieWithinReach(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME")))
        (void)setenv("PULSE_COOKIE", ZEROS, 1);
}
