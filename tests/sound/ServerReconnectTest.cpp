// The engine through a private PulseAudio server that goes away and comes back on the same socket,
// or starts only after the engine: the engine finds it by itself, soon, says so once each way, and
// plays through it again, but nothing pressed while there was no server. What is heard, a note
// held through the loss above all: tests/e2e/test_fault_matrix.py.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTaps.h"
#include "FluidSynthOutput.h"
#include "LatencyProbe.h"
#include "MidiNotes.h"
#include "PrivatePulseServer.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* GONE = "velmora: the sound server went away (";
constexpr const char* BACK = "velmora: the sound server answers now, the game has sound";
// How soon after the server (again) answers the engine must play through it.
constexpr auto BACK_WITHIN = 3s;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// Whether the probe saw `key`'s note sound (its first sounding block).
bool Sounded(const LatencyProbe& probe, int key)
{
    for (const LatencyProbe::Record& r : probe.Records())
        if (r.key == key && r.first != LatencyProbe::NONE)
            return true;
    return false;
}

// The engine with the game's own output, the server's stream only, the probe watching its notes.
class ServerComesBack : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
            GTEST_SKIP() << "no General MIDI soundfont installed (package fluid-soundfont-gm)";
        m_options = m_taps.Options();
        m_options.audioOutputs = {"pulseaudio"};
        m_options.probe = &m_probe;
    }

    // Waits until the engine plays through the server that has just answered, within BACK_WITHIN;
    // then a note pressed now sounds, and `stale`, pressed while there was no server, never did.
    void ExpectBack(FluidSynthOutput& out, int stale, int key)
    {
        const auto answered = Clock::now();
        // Once the output says it plays, a note sent at once sounds: the new stream has forgotten
        // what was sent before it already.
        ASSERT_TRUE(WaitUntil([&] { return out.Status() == SoundStatus::Playing; })) << "its return was not told";
        EXPECT_EQ(m_taps.Playing(), "pulseaudio");
        EXPECT_LT(Clock::now() - answered, BACK_WITHIN) << "found too late";
        NoteStart(out, 0, key);
        EXPECT_TRUE(WaitUntil([&] { return Sounded(m_probe, key); })) << "note " << key << " did not sound";
        NoteStop(out, key);
        EXPECT_FALSE(Sounded(m_probe, stale)) << "note " << stale << " from before sounded";
    }

    LatencyProbe m_probe{64};
    EngineTaps m_taps;
    FluidSynthOutput::Options m_options;
};

struct RestartCase {
    const char* name;
    std::vector<int> signals;
};

void PrintTo(const RestartCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerRestart : public ServerComesBack, public testing::WithParamInterface<RestartCase> {};

TEST_P(ServerRestart, IsFoundAgainSoonAndSaidOnceEachWay)
{
    PrivatePulseServer server;
    if (!server.Running())
        GTEST_SKIP() << server.Why();
    FluidSynthOutput out(m_options);
    out.Open();
    ASSERT_EQ(m_taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    ASSERT_EQ(m_taps.Playing(), "pulseaudio");
    EXPECT_EQ(out.Status(), SoundStatus::Playing);
    testing::internal::CaptureStderr();
    int key = 60;
    for (const int sig : GetParam().signals) {
        // Held through the loss.
        NoteStart(out, 0, 48);
        server.Kill(sig);
        EXPECT_TRUE(WaitUntil([&] { return m_taps.Playing().empty(); })) << "the loss went unnoticed";
        EXPECT_TRUE(WaitUntil([&] { return out.Status() == SoundStatus::ServerLost; })) << "the loss was not told";
        const int stale = ++key;
        NoteStart(out, 0, stale);
        NoteStop(out, stale);
        ASSERT_TRUE(server.Start()) << server.Why();
        ExpectBack(out, stale, ++key);
        NoteStop(out, 48);
    }
    out.Close();
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2 * GetParam().signals.size());
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_TRUE(StartsWith(lines[i], GONE)) << lines[i];
        EXPECT_EQ(lines[i + 1], BACK);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerRestart,
                         testing::Values(RestartCase{"Killed", {SIGKILL}}, RestartCase{"Ended", {SIGTERM}},
                                         RestartCase{"Twice", {SIGTERM, SIGKILL}}),
                         [](const auto& info) { return std::string(info.param.name); });

// No server at the start (and nothing else to play through): one line saying so, then the server
// that starts later is found.
TEST_F(ServerComesBack, ServerStartedAfterTheEngineIsFound)
{
    PrivatePulseServer server(false);
    testing::internal::CaptureStderr();
    FluidSynthOutput out(m_options);
    out.Open();
    ASSERT_EQ(m_taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    EXPECT_EQ(m_taps.Playing(), "");
    EXPECT_EQ(out.Status(), SoundStatus::ServerLost);
    NoteStart(out, 0, 61);
    NoteStop(out, 61);
    ASSERT_TRUE(server.Start()) << server.Why();
    ExpectBack(out, 61, 62);
    out.Close();
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2u);
    // The line names why the stream failed: nobody listens on the server's socket yet.
    EXPECT_TRUE(StartsWith(lines[0], "velmora: no audio output (tried pulseaudio (Connection refused)), the game is "
                                     "silent until"))
        << lines[0];
    EXPECT_EQ(lines[1], BACK);
}

}  // namespace
