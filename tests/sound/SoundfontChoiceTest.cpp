// The choice of soundfont over real files of every kind a player can name: the path chosen and the
// one line that names the true cause and a fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SoundfontChoice.h"

namespace {

// Files the table names, made fresh for each case in a folder of its own.
enum class File {
    None,          // no --soundfont
    Good,          // a SoundFont that loads
    Damaged,       // a SoundFont header, but the synthesizer refuses the rest
    GsOnly,        // loads, but has no preset in bank 0 (a GS soundfont's variation banks only)
    NotSoundFont,  // a readable file that is no SoundFont
    Directory,
    DevNull,
    Fifo,
    Unreadable,  // a good SoundFont without read permission
    Missing,
    NonUtf8Good,  // a good SoundFont whose name is not valid UTF-8
    NonUtf8Missing,
};

struct Case {
    const char* name;
    File given;
    std::vector<File> defaults;
    File chosen;  // None: nothing loads
    // The expected line, "{G}" standing for the given path and "{D}" for the first default's.
    std::string report;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class Folder {
public:
    Folder()
    {
        char pattern[] = "/tmp/velmora-soundfonts-XXXXXX";
        m_path = ::mkdtemp(pattern);
        // The unreadable case runs as an unprivileged user, who must reach the files.
        ::chmod(m_path.c_str(), 0755);
    }
    ~Folder() { std::filesystem::remove_all(m_path); }

    std::string Make(File file, const std::string& tag)
    {
        const std::string base = m_path + "/" + tag;
        switch (file) {
        case File::None:
            return {};
        case File::Good:
            return Write(base + "-good.sf2", Header());
        case File::Damaged:
            return Write(base + "-damaged.sf2", Header());
        case File::GsOnly:
            return Write(base + "-gs.sf2", Header());
        case File::NotSoundFont:
            return Write(base + "-text.sf2", "This is not a SoundFont, just text.\n");
        case File::Directory:
            std::filesystem::create_directory(base + "-dir.sf2");
            return base + "-dir.sf2";
        case File::DevNull:
            return "/dev/null";
        case File::Fifo:
            ::mkfifo((base + "-fifo.sf2").c_str(), 0644);
            return base + "-fifo.sf2";
        case File::Unreadable: {
            const std::string path = Write(base + "-locked.sf2", Header());
            ::chmod(path.c_str(), 0);
            return path;
        }
        case File::Missing:
            return base + "-missing.sf2";
        case File::NonUtf8Good:
            return Write(base + "-\xff\xfe\x80.sf2", Header());
        case File::NonUtf8Missing:
            return base + "-\xc3\x28-missing.sf2";
        }
        return {};
    }

private:
    static std::string Header() { return std::string("RIFF\x20\0\0\0sfbkLIST", 16) + std::string(16, '\0'); }
    static std::string Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string m_path;
};

std::string Expand(std::string text, const std::string& given, const std::string& firstDefault)
{
    for (const auto& [key, value] :
         {std::pair{std::string("{G}"), given}, std::pair{std::string("{D}"), firstDefault}}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

// Runs the choice as an unprivileged user when this process is root (for whom no permission is
// ever denied), in a child process that sends back the result.
SoundfontChoice ChooseAsPlayer(const std::string& given, const std::vector<std::string>& defaults,
                               const std::function<SoundfontLoad(const std::string&)>& load)
{
    if (::geteuid() != 0)
        return ChooseSoundfont(given, defaults, load);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {"<no pipe>", {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const SoundfontChoice choice = ChooseSoundfont(given, defaults, load);
        const std::string out = choice.path + '\0' + choice.report;
        const bool written = ::write(pipeFds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string in;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"<child failed>", {}};
    const auto nul = in.find('\0');
    return {in.substr(0, nul), in.substr(nul + 1)};
}

class SoundfontChoiceTest : public testing::TestWithParam<Case> {};

TEST_P(SoundfontChoiceTest, ChoosesAndNamesTheTrueCause)
{
    const Case& c = GetParam();
    Folder folder;
    const std::string given = folder.Make(c.given, "given");
    std::vector<std::string> defaults;
    std::map<File, std::string> made{{File::None, ""}};
    if (!given.empty())
        made[c.given] = given;
    for (std::size_t i = 0; i < c.defaults.size(); ++i) {
        defaults.push_back(folder.Make(c.defaults[i], "default" + std::to_string(i)));
        made.emplace(c.defaults[i], defaults.back());
    }
    std::vector<std::string> loads;
    const auto load = [&](const std::string& path) {
        loads.push_back(path);
        if (path.find("-damaged") != std::string::npos)
            return SoundfontLoad::Failed;
        return path.find("-gs") != std::string::npos ? SoundfontLoad::NoGeneralMidi : SoundfontLoad::Loaded;
    };

    const bool unprivileged = c.given == File::Unreadable ||
                              std::find(c.defaults.begin(), c.defaults.end(), File::Unreadable) != c.defaults.end();
    const SoundfontChoice choice =
        unprivileged ? ChooseAsPlayer(given, defaults, load) : ChooseSoundfont(given, defaults, load);

    EXPECT_EQ(choice.path, made.at(c.chosen));
    EXPECT_EQ(choice.report, Expand(c.report, given, defaults.empty() ? "" : defaults.front()));
    for (const std::string& loaded : loads)
        EXPECT_EQ(CheckSoundfontFile(loaded), SoundfontFileState::Usable) << "only a checked file is loaded";
}

const std::string GIVEN_FIX = "give --soundfont a General MIDI SoundFont file (.sf2 or .sf3)";

INSTANTIATE_TEST_SUITE_P(
    Files, SoundfontChoiceTest,
    testing::Values(
        Case{"GivenGood", File::Good, {File::Good}, File::Good, ""},
        Case{"GivenNonUtf8NameIsOpenedByteExact", File::NonUtf8Good, {File::Good}, File::NonUtf8Good, ""},
        Case{"DefaultOnly", File::None, {File::Missing, File::Good}, File::Good, ""},
        Case{"GivenMissingFallsBack",
             File::Missing,
             {File::Good},
             File::Good,
             "soundfont {G} not found, using {D} instead: check the file name given to --soundfont"},
        Case{"GivenNonUtf8MissingIsPrintedByteExact",
             File::NonUtf8Missing,
             {File::Good},
             File::Good,
             "soundfont {G} not found, using {D} instead: check the file name given to --soundfont"},
        Case{"GivenDirectory",
             File::Directory,
             {File::Good},
             File::Good,
             "soundfont {G} is not a regular file, using {D} instead: " + GIVEN_FIX},
        Case{"GivenDevNull",
             File::DevNull,
             {File::Good},
             File::Good,
             "soundfont {G} is not a regular file, using {D} instead: " + GIVEN_FIX},
        Case{"GivenFifoIsNeverOpened",
             File::Fifo,
             {File::Good},
             File::Good,
             "soundfont {G} is not a regular file, using {D} instead: " + GIVEN_FIX},
        Case{"GivenUnreadable",
             File::Unreadable,
             {File::Good},
             File::Good,
             "soundfont {G} cannot be read (permission denied), using {D} instead: make the file readable for "
             "this user"},
        Case{"GivenNotASoundFont",
             File::NotSoundFont,
             {File::Good},
             File::Good,
             "soundfont {G} is not a SoundFont, using {D} instead: " + GIVEN_FIX},
        Case{"GivenDamaged",
             File::Damaged,
             {File::Good},
             File::Good,
             "soundfont {G} could not be loaded (damaged or not a SoundFont), using {D} instead: " + GIVEN_FIX},
        Case{"GivenWithoutGeneralMidiBank",
             File::GsOnly,
             {File::Good},
             File::Good,
             "soundfont {G} has no General MIDI instruments (no preset in bank 0), using {D} instead: " + GIVEN_FIX},
        Case{"InstalledWithoutGeneralMidiBank",
             File::None,
             {File::GsOnly},
             File::None,
             "the installed soundfont {D} has no General MIDI instruments (no preset in bank 0), notes are silent: "
             "reinstall the package that provides it or start with --soundfont FILE"},
        Case{"GivenMissingAndNoneInstalled",
             File::Missing,
             {File::Missing},
             File::None,
             "soundfont {G} not found and no General MIDI soundfont installed, notes are silent: check the file "
             "name given to --soundfont or install fluid-soundfont-gm"},
        Case{"NoneAtAll",
             File::None,
             {},
             File::None,
             "no General MIDI soundfont found, notes are silent: install fluid-soundfont-gm or start with "
             "--soundfont FILE"},
        Case{"InstalledUnreadable",
             File::None,
             {File::Unreadable},
             File::None,
             "the installed soundfont {D} cannot be read (permission denied), notes are silent: make it readable "
             "for this user or start with --soundfont FILE"},
        Case{"InstalledDamaged",
             File::None,
             {File::Damaged},
             File::None,
             "the installed soundfont {D} could not be loaded (damaged or not a SoundFont), notes are silent: "
             "reinstall the package that provides it or start with --soundfont FILE"},
        Case{"GivenAndInstalledBothFail",
             File::Directory,
             {File::Unreadable},
             File::None,
             "soundfont {G} is not a regular file, and the installed soundfont {D} cannot be read (permission "
             "denied), notes are silent: " +
                 GIVEN_FIX},
        Case{"SecondInstalledTakesOver", File::None, {File::Damaged, File::Good}, File::Good, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
