#include "SoundfontChoice.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a candidate was not taken: a file check's finding, or a load that failed after it.
enum class Cause { NotFound, NotRegularFile, PermissionDenied, NotSoundFont, Unreadable, LoadFailed, NoGeneralMidi };

struct Failure {
    std::string path;
    Cause cause;
};

SoundfontFileState FromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return SoundfontFileState::NotFound;
    case EACCES:
    case EPERM:
        return SoundfontFileState::PermissionDenied;
    default:
        return SoundfontFileState::Unreadable;
    }
}

Cause CauseOf(SoundfontFileState state)
{
    switch (state) {
    case SoundfontFileState::NotFound:
        return Cause::NotFound;
    case SoundfontFileState::NotRegularFile:
        return Cause::NotRegularFile;
    case SoundfontFileState::PermissionDenied:
        return Cause::PermissionDenied;
    case SoundfontFileState::NotSoundFont:
        return Cause::NotSoundFont;
    case SoundfontFileState::Usable:
    case SoundfontFileState::Unreadable:
        break;
    }
    return Cause::Unreadable;
}

std::string Describe(const Failure& f)
{
    switch (f.cause) {
    case Cause::NotFound:
        return f.path + " not found";
    case Cause::NotRegularFile:
        return f.path + " is not a regular file";
    case Cause::PermissionDenied:
        return f.path + " cannot be read (permission denied)";
    case Cause::NotSoundFont:
        return f.path + " is not a SoundFont";
    case Cause::Unreadable:
        return f.path + " cannot be read";
    case Cause::LoadFailed:
        return f.path + " could not be loaded (damaged or not a SoundFont)";
    case Cause::NoGeneralMidi:
        return f.path + " has no General MIDI instruments (no preset in bank 0)";
    }
    return f.path;
}

// What the player can do about the --soundfont file.
std::string FixForGiven(Cause cause)
{
    switch (cause) {
    case Cause::NotFound:
        return "check the file name given to --soundfont";
    case Cause::PermissionDenied:
        return "make the file readable for this user";
    case Cause::Unreadable:
        return "check the file and the disk it is on";
    case Cause::NotRegularFile:
    case Cause::NotSoundFont:
    case Cause::LoadFailed:
    case Cause::NoGeneralMidi:
        break;
    }
    return "give --soundfont a General MIDI SoundFont file (.sf2 or .sf3)";
}

// What the player can do about an installed soundfont that exists but fails.
std::string FixForInstalled(Cause cause)
{
    switch (cause) {
    case Cause::PermissionDenied:
        return "make it readable for this user";
    case Cause::Unreadable:
        return "check the file and the disk it is on";
    case Cause::NotFound:
    case Cause::NotRegularFile:
    case Cause::NotSoundFont:
    case Cause::LoadFailed:
    case Cause::NoGeneralMidi:
        break;
    }
    return "reinstall the package that provides it";
}

// Checks and loads one candidate: nothing when it loaded, else why not.
std::optional<Cause> Try(const std::string& path, const std::function<SoundfontLoad(const std::string&)>& load)
{
    const SoundfontFileState state = CheckSoundfontFile(path);
    if (state != SoundfontFileState::Usable)
        return CauseOf(state);
    switch (load(path)) {
    case SoundfontLoad::Loaded:
        return std::nullopt;
    case SoundfontLoad::NoGeneralMidi:
        return Cause::NoGeneralMidi;
    case SoundfontLoad::Failed:
        break;
    }
    return Cause::LoadFailed;
}

}  // namespace

SoundfontFileState CheckSoundfontFile(const std::string& path)
{
    if (path.empty())
        return SoundfontFileState::NotFound;
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return FromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return SoundfontFileState::NotRegularFile;
    // Non-blocking, in case the name was replaced by a FIFO since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FromErrno(errno);
    SoundfontFileState state = SoundfontFileState::NotSoundFont;
    std::array<char, 12> header{};
    if (::fstat(fd, &info) != 0) {
        state = FromErrno(errno);
    } else if (!S_ISREG(info.st_mode)) {
        state = SoundfontFileState::NotRegularFile;
    } else {
        const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
        if (got < 0)
            state = SoundfontFileState::Unreadable;
        else if (got == static_cast<ssize_t>(header.size()) && std::memcmp(header.data(), "RIFF", 4) == 0 &&
                 std::memcmp(header.data() + 8, "sfbk", 4) == 0)
            state = SoundfontFileState::Usable;
    }
    ::close(fd);
    return state;
}

SoundfontChoice ChooseSoundfont(const std::string& given, const std::vector<std::string>& defaults,
                                const std::function<SoundfontLoad(const std::string&)>& load)
{
    std::optional<Failure> givenFailure;
    if (!given.empty()) {
        const std::optional<Cause> cause = Try(given, load);
        if (!cause)
            return {given, {}};
        givenFailure = Failure{given, *cause};
    }

    // The first installed soundfont that exists but failed: the one to name if none loads.
    std::optional<Failure> installedFailure;
    std::vector<std::string> tried;
    std::string chosen;
    for (const std::string& path : defaults) {
        if (path.empty() || std::find(tried.begin(), tried.end(), path) != tried.end())
            continue;
        tried.push_back(path);
        const std::optional<Cause> cause = Try(path, load);
        if (!cause) {
            chosen = path;
            break;
        }
        if (*cause != Cause::NotFound && !installedFailure)
            installedFailure = Failure{path, *cause};
    }

    if (givenFailure) {
        const std::string what = "soundfont " + Describe(*givenFailure);
        const std::string fix = FixForGiven(givenFailure->cause);
        if (!chosen.empty())
            return {chosen, what + ", using " + chosen + " instead: " + fix};
        if (installedFailure)
            return {{},
                    what + ", and the installed soundfont " + Describe(*installedFailure) +
                        ", notes are silent: " + fix};
        return {{},
                what + " and no General MIDI soundfont installed, notes are silent: " + fix +
                    " or install fluid-soundfont-gm"};
    }
    if (!chosen.empty())
        return {chosen, {}};
    if (installedFailure)
        return {{},
                "the installed soundfont " + Describe(*installedFailure) + ", notes are silent: " +
                    FixForInstalled(installedFailure->cause) + " or start with --soundfont FILE"};
    return {{},
            "no General MIDI soundfont found, notes are silent: install fluid-soundfont-gm or start with "
            "--soundfont FILE"};
}
