// The game's PipeWire stream against a PipeWire daemon of each test's own (with WirePlumber and a
// null sink): the period asked for, the sleep and the wake-up, a daemon lost, stopped or not there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "PipeWireStream.h"
#include "PrivatePipeWireServer.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

constexpr int RATE = 44100;

// A quiet tone while `awake` is set, silence otherwise.
struct Tone {
    std::atomic<bool> awake{true};
    std::atomic<int> calls{0};
    std::atomic<int> lostCalls{0};
    double phase = 0.0;

    static bool Render(void* self, int count, float* left, float* right)
    {
        auto* tone = static_cast<Tone*>(self);
        const bool awake = tone->awake;
        for (int i = 0; i < count; ++i) {
            const float sample = awake ? 0.1f * static_cast<float>(std::sin(tone->phase)) : 0.0f;
            tone->phase += 2.0 * 3.14159265358979 * 440.0 / RATE;
            left[i] = sample;
            right[i] = sample;
        }
        ++tone->calls;
        return awake;
    }

    static void Lost(void* self) { ++static_cast<Tone*>(self)->lostCalls; }
};

PipeWireStream::Config GameConfig()
{
    PipeWireStream::Config config;
    config.rate = RATE;
    config.periodFrames = 128;
    config.measureLatency = true;
    return config;
}

class PipeWireStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!m_server.Running())
            GTEST_SKIP() << m_server.Why();
        ASSERT_TRUE(m_server.ManagerReady()) << "WirePlumber did not make the test's null sink the default";
    }

    PrivatePipeWireServer m_server;
};

TEST_F(PipeWireStreamTest, TakesThePeriodAskedForAndPlays)
{
    Tone tone;
    PipeWireStream stream;
    ASSERT_TRUE(stream.Start(GameConfig(), &Tone::Render, &tone, &Tone::Lost)) << stream.Error();
    ASSERT_TRUE(WaitUntil([&] { return stream.Cycles() > 50; }, 10s)) << "the graph does not run the stream";
    // 128 frames at 44.1 kHz asked for; the graph at 48 kHz rounds its quantum, and not up to
    // pipewire-pulse's 256 frames.
    EXPECT_GE(stream.Period(), 64);
    EXPECT_LE(stream.Period(), 160);
    EXPECT_GT(stream.ReportedLatencyUs(), 0);
    EXPECT_LT(stream.ReportedLatencyUs(), 10000);
    EXPECT_FALSE(stream.Failed());
    stream.Stop();
    const int calls = tone.calls;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tone.calls, calls) << "rendered after Stop()";
    EXPECT_EQ(tone.lostCalls, 0);
}

TEST_F(PipeWireStreamTest, SleepsWhenQuietAndWakesOnAWakeUp)
{
    Tone tone;
    PipeWireStream stream;
    ASSERT_TRUE(stream.Start(GameConfig(), &Tone::Render, &tone, &Tone::Lost)) << stream.Error();
    ASSERT_TRUE(WaitUntil([&] { return stream.Cycles() > 10; }, 10s));
    for (int round = 0; round < 3; ++round) {
        tone.awake = false;
        ASSERT_TRUE(WaitUntil([&] { return stream.Asleep(); })) << "round " << round;
        // Once the loop thread has made the stream inactive the graph stops calling it: no call in a
        // fifth of a second (a hundred periods), however long the loop thread took to get there.
        int calls = tone.calls;
        EXPECT_TRUE(WaitUntil(
            [&] {
                calls = tone.calls;
                std::this_thread::sleep_for(200ms);
                return tone.calls == calls;
            },
            10s))
            << "rendered while asleep, round " << round;

        tone.awake = true;
        stream.Wake();
        EXPECT_TRUE(WaitUntil([&] { return !stream.Asleep(); })) << "not woken, round " << round;
        EXPECT_TRUE(WaitUntil([&] { return tone.calls > calls + 10; })) << "not woken, round " << round;
    }
    EXPECT_FALSE(stream.Failed());
}

// A daemon with nowhere to play: the stream is put in its error state, and the loss names the
// daemon's cause, not an errno of the game's choosing.
TEST(PipeWireStreamNoSink, TheDaemonsCauseIsNamed)
{
    PrivatePipeWireServer server(false);
    if (!server.Running())
        GTEST_SKIP() << server.Why();
    ASSERT_TRUE(server.ManagerReady()) << "WirePlumber did not start";
    Tone tone;
    PipeWireStream stream;
    ASSERT_TRUE(stream.Start(GameConfig(), &Tone::Render, &tone, &Tone::Lost)) << stream.Error();
    ASSERT_TRUE(WaitUntil([&] { return stream.Failed(); }, 10s)) << "no error state without a sink";
    // WirePlumber's words differ by version ("no node available", "no target node available").
    const std::string loss = stream.Loss();
    EXPECT_EQ(loss.rfind("the sound server dropped the game's stream (", 0), 0u) << loss;
    EXPECT_NE(loss.find("node available)"), std::string::npos) << loss;
    EXPECT_EQ(tone.lostCalls, 1);
    stream.Stop();
}

TEST_F(PipeWireStreamTest, DaemonKilledWhilePlayingIsRecordedAndNothingHangs)
{
    Tone tone;
    PipeWireStream stream;
    ASSERT_TRUE(stream.Start(GameConfig(), &Tone::Render, &tone, &Tone::Lost)) << stream.Error();
    ASSERT_TRUE(WaitUntil([&] { return stream.Cycles() > 10; }, 10s));
    m_server.Signal(SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return stream.Failed(); })) << "the loss went unnoticed";
    EXPECT_EQ(tone.lostCalls, 1);
    EXPECT_EQ(stream.Loss().rfind("the sound server went away (", 0), 0u) << stream.Loss();
    stream.Wake();
    const auto before = std::chrono::steady_clock::now();
    stream.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    EXPECT_EQ(tone.lostCalls, 1);
}

TEST_F(PipeWireStreamTest, StoppedDaemonTimesOutAndCancelEndsTheWaitAtOnce)
{
    m_server.Signal(SIGSTOP);
    Tone tone;
    PipeWireStream stream;
    PipeWireStream::Config config = GameConfig();
    config.connectTimeoutMs = 300;
    EXPECT_FALSE(stream.Start(config, &Tone::Render, &tone, &Tone::Lost));
    EXPECT_TRUE(stream.TimedOut()) << stream.Error();

    config.connectTimeoutMs = 20000;
    std::thread cancel([&] {
        std::this_thread::sleep_for(200ms);
        stream.CancelStart();
    });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(stream.Start(config, &Tone::Render, &tone, &Tone::Lost));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    cancel.join();
    EXPECT_EQ(stream.Error(), "given up");
    m_server.Signal(SIGCONT);
    EXPECT_EQ(tone.calls, 0);
}

// A plain PulseAudio system: no socket, a failure at once, not a wait.
TEST(PipeWireStreamNoDaemon, FailsAtOnceAndSaysSo)
{
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "velmora-no-pipewire";
    std::filesystem::create_directories(empty);
    ASSERT_EQ(setenv("PIPEWIRE_RUNTIME_DIR", empty.c_str(), 1), 0);
    Tone tone;
    PipeWireStream stream;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(stream.Start(GameConfig(), &Tone::Render, &tone, &Tone::Lost));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_FALSE(stream.TimedOut());
    EXPECT_EQ(stream.Error().rfind("no daemon: ", 0), 0u) << stream.Error();
    stream.Wake();
    stream.Stop();
    unsetenv("PIPEWIRE_RUNTIME_DIR");
}

}  // namespace
