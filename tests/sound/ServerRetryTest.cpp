// When the sound server is tried again: soon after it went away, then less often, never more than
// two seconds apart; and where libpulse would find its cookie without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "PulseCookie.h"
#include "ServerRetry.h"

namespace {

using namespace std::chrono_literals;

TEST(ServerRetry, TriesSoonThenLessOftenNeverMoreThanTwoSecondsApart)
{
    ServerRetry retry;
    EXPECT_FALSE(retry.Waiting());
    ServerRetry::Clock::time_point now{};
    retry.Begin(now);
    std::vector<std::chrono::milliseconds> intervals;
    for (int tries = 0; tries < 6; ++tries) {
        const std::chrono::milliseconds left = retry.Left(now);
        EXPECT_FALSE(retry.Due(now + left - 1ms));
        EXPECT_TRUE(retry.Due(now + left));
        intervals.push_back(left);
        now += left;
        EXPECT_EQ(retry.Left(now), 0ms);
        retry.Failed(now);
    }
    EXPECT_EQ(intervals, (std::vector<std::chrono::milliseconds>{250ms, 500ms, 1000ms, 2000ms, 2000ms, 2000ms}));
    retry.End();
    EXPECT_FALSE(retry.Waiting());
    EXPECT_FALSE(retry.Due(now + 1h));
    // Lost again: soon again.
    retry.Begin(now);
    EXPECT_EQ(retry.Left(now), 250ms);
}

// A home of the test's own; `within` is whether libpulse finds a cookie there (one it would have to
// make is not: the game lets it write nothing).
struct CookieCase {
    const char* name;
    // Relative to the test's folder; "<file>" names a regular file there, null leaves the variable unset.
    const char* home;
    const char* configHome;
    std::vector<const char*> cookies;
    bool within;
};

void PrintTo(const CookieCase& c, std::ostream* out)
{
    *out << c.name;
}

class PulseCookie : public testing::TestWithParam<CookieCase> {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("velmora-cookie-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "home");
        std::ofstream(m_root / "file") << "not a folder";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string Path(const char* relative) const
    {
        return relative[0] == '/' || relative[0] == '\0' || std::string(relative).rfind("./", 0) == 0
                   ? relative
                   : (m_root / relative).string();
    }

    std::filesystem::path m_root;
};

TEST_P(PulseCookie, IsWithinReachOnlyWhereLibpulseFindsOne)
{
    const CookieCase c = GetParam();
    for (const char* cookie : c.cookies) {
        const std::filesystem::path path = Path(cookie);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << std::string(256, 'x');
    }
    const std::string home = c.home ? Path(c.home) : "";
    const std::string configHome = c.configHome ? Path(c.configHome) : "";
    EXPECT_EQ(PulseCookieWithinReach(c.home ? home.c_str() : nullptr, c.configHome ? configHome.c_str() : nullptr),
              c.within);
}

INSTANTIATE_TEST_SUITE_P(
    Homes, PulseCookie,
    testing::Values(CookieCase{"CookieThere", "home", nullptr, {"home/.config/pulse/cookie"}, true},
                    CookieCase{"NoCookieToRead", "home", nullptr, {}, false},
                    CookieCase{"MissingHomeBelowAFolder", "home/gone/deeper", nullptr, {}, false},
                    CookieCase{"OldCookieOnly", "home", "file/config", {"home/.pulse-cookie"}, true},
                    CookieCase{"HomeBelowAFile", "file/home", nullptr, {}, false},
                    CookieCase{"HomeAFile", "file", nullptr, {}, false},
                    CookieCase{"HomeRelative", "./nonexistent", nullptr, {}, false},
                    CookieCase{"HomeEmpty", "", nullptr, {}, false},
                    CookieCase{
                        "ConfigHomeCookieWhateverHome", "file/home", "home/config", {"home/config/pulse/cookie"}, true},
                    // libpulse says it has no home before it makes the cookie in the configuration folder.
                    CookieCase{"ConfigHomeMadeWithoutHome", "./nonexistent", "home/config", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
