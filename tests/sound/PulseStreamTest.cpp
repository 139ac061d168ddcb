// The game's PulseAudio stream against a private server with a null sink: playing, sleeping and
// waking, the server missing, mute or killed; and the synthesizer output through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "EngineTaps.h"
#include "FluidSynthOutput.h"
#include "LatencyProbe.h"
#include "MidiNotes.h"
#include "PrivatePulseServer.h"
#include "PulseCookie.h"
#include "PulseStream.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// A render function playing a quiet tone while `awake` is set, silence otherwise. With
// `wakeWhileQuiet` set, a wake-up arrives while each silent block is rendered, as when the player
// presses a key just as the stream decides to sleep.
struct Tone {
    std::atomic<bool> awake{true};
    std::atomic<long> frames{0};
    std::atomic<int> calls{0};
    std::atomic<PulseStream*> wakeWhileQuiet{nullptr};
    std::atomic<int> lostCalls{0};
    double phase = 0.0;

    static bool Render(void* self, int count, float* left, float* right)
    {
        auto* tone = static_cast<Tone*>(self);
        const bool awake = tone->awake;
        PulseStream* waker = tone->wakeWhileQuiet;
        if (!awake && waker)
            waker->Wake();
        for (int i = 0; i < count; ++i) {
            const float sample = awake ? 0.1f * static_cast<float>(std::sin(tone->phase)) : 0.0f;
            tone->phase += 2.0 * 3.14159265358979 * 440.0 / 44100.0;
            left[i] = sample;
            right[i] = sample;
        }
        tone->frames += count;
        ++tone->calls;
        return awake;
    }
};

class PulseStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!m_server.Running())
            GTEST_SKIP() << m_server.Why();
    }

    PrivatePulseServer m_server;
};

TEST_F(PulseStreamTest, GrantsASmallBufferAndPlays)
{
    Tone tone;
    PulseStream stream;
    PulseStream::Config config;
    config.bufferFrames = 384;
    config.requestFrames = 64;
    ASSERT_TRUE(stream.Start(config, &Tone::Render, &tone)) << stream.Error();
    EXPECT_GT(stream.Buffer().bufferFrames, 0);
    EXPECT_LE(stream.Buffer().bufferFrames, 441) << "more than 10 ms";
    EXPECT_GT(stream.Buffer().requestFrames, 0);
    EXPECT_LE(stream.Buffer().requestFrames, stream.Buffer().bufferFrames);
    // The server keeps asking for more, block after block.
    EXPECT_TRUE(WaitUntil([&] { return tone.frames > 44100 / 2; }));
    EXPECT_FALSE(stream.Asleep());
    EXPECT_FALSE(stream.Failed());
    stream.Stop();
    const int calls = tone.calls;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tone.calls, calls) << "rendered after Stop()";
}

TEST_F(PulseStreamTest, SleepsWhenQuietAndWakesAtOnce)
{
    Tone tone;
    PulseStream stream;
    PulseStream::Config config;
    config.measureLatency = true;
    ASSERT_TRUE(stream.Start(config, &Tone::Render, &tone)) << stream.Error();
    EXPECT_TRUE(WaitUntil([&] { return stream.ReportedLatencyUs() > 0; }));
    EXPECT_LT(stream.ReportedLatencyUs(), 50000);
    for (int round = 0; round < 3; ++round) {
        tone.awake = false;
        ASSERT_TRUE(WaitUntil([&] { return stream.Asleep(); })) << "round " << round;
        const int calls = tone.calls;
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(tone.calls, calls) << "rendered while asleep, round " << round;

        tone.awake = true;
        stream.Wake();
        EXPECT_FALSE(stream.Asleep());
        EXPECT_TRUE(WaitUntil([&] { return tone.calls > calls + 10; })) << "round " << round;
    }
    EXPECT_FALSE(stream.Failed());
}

TEST_F(PulseStreamTest, WakeArrivingWhileItFallsAsleepIsNotLost)
{
    Tone tone;
    PulseStream stream;
    ASSERT_TRUE(stream.Start(PulseStream::Config{}, &Tone::Render, &tone)) << stream.Error();
    ASSERT_TRUE(WaitUntil([&] { return tone.calls > 10; }));
    tone.wakeWhileQuiet = &stream;
    tone.awake = false;
    const int calls = tone.calls;
    EXPECT_TRUE(WaitUntil([&] { return tone.calls > calls + 50; })) << "went to sleep despite the wake-ups";
    EXPECT_FALSE(stream.Asleep());
    tone.wakeWhileQuiet = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return stream.Asleep(); }));
}

// The stream's own thread only records the loss: its owner words it, off that thread.
TEST_F(PulseStreamTest, ServerKilledWhilePlayingIsRecordedAndNothingHangs)
{
    Tone tone;
    PulseStream stream;
    const PulseStream::LostFunction onLost = [](void* self) { ++static_cast<Tone*>(self)->lostCalls; };
    ASSERT_TRUE(stream.Start(PulseStream::Config{}, &Tone::Render, &tone, onLost)) << stream.Error();
    ASSERT_TRUE(WaitUntil([&] { return tone.frames > 4410; }));
    testing::internal::CaptureStderr();
    m_server.Kill();
    EXPECT_TRUE(WaitUntil([&] { return stream.Failed(); }));
    for (int i = 0; i < 10; ++i)
        stream.Wake();
    EXPECT_EQ(tone.lostCalls, 1);
    EXPECT_EQ(stream.Loss(), "the sound server went away (Connection terminated)");
    stream.Stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A home libpulse can neither read its cookie from nor make one in (below a regular file, where
// even root cannot make it): it would say so on stderr at every connection, but for what the
// game's main() prepares.
TEST_F(PulseStreamTest, UnusableHomeLeavesStderrAlone)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmora-not-a-home-" + std::to_string(getpid()));
    {
        std::ofstream(file) << "a file";
    }
    const char* old = std::getenv("HOME");
    const std::string saved = old ? old : "";
    setenv("HOME", (file / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PULSE_COOKIE");
    PreparePulseCookie();
    testing::internal::CaptureStderr();
    Tone tone;
    PulseStream stream;
    const bool started = stream.Start(PulseStream::Config{}, &Tone::Render, &tone);
    stream.Stop();
    const std::string err = testing::internal::GetCapturedStderr();
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    unsetenv("PULSE_COOKIE");
    std::filesystem::remove(file);
    EXPECT_TRUE(started) << stream.Error();
    EXPECT_EQ(err, "");
}

TEST(PulseStreamNoServer, FailsWithAReasonAndSaysNothing)
{
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/velmora-test-pulse", 1);
    Tone tone;
    PulseStream stream;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(stream.Start(PulseStream::Config{}, &Tone::Render, &tone));
    stream.Wake();
    stream.Stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(stream.Error().empty());
    EXPECT_EQ(tone.calls, 0);
    if (old)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

// A socket that takes the connection but never answers: Start() gives up after its timeout.
// A socket where PULSE_SERVER points that takes connections and never answers, as a stopped or
// hung server does.
class MuteServer {
public:
    MuteServer()
        : m_path((std::filesystem::temp_directory_path() / ("velmora-mute-" + std::to_string(getpid()))).string())
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_path.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool listening = m_listener >= 0 &&
                               bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                               listen(m_listener, 4) == 0;
        EXPECT_TRUE(listening);
        setenv("PULSE_SERVER", ("unix:" + m_path).c_str(), 1);
    }
    ~MuteServer()
    {
        unsetenv("PULSE_SERVER");
        close(m_listener);
        unlink(m_path.c_str());
    }
    MuteServer(const MuteServer&) = delete;
    MuteServer& operator=(const MuteServer&) = delete;

    // Waits for a client to connect; returns its socket.
    int Accept() const { return accept(m_listener, nullptr, nullptr); }

private:
    std::string m_path;
    int m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
};

TEST(PulseStreamNoServer, MuteServerTimesOut)
{
    const MuteServer mute;
    Tone tone;
    PulseStream stream;
    PulseStream::Config config;
    config.connectTimeoutMs = 300;
    EXPECT_FALSE(stream.Start(config, &Tone::Render, &tone));
    EXPECT_EQ(stream.Error(), "the sound server did not answer");
    EXPECT_TRUE(stream.TimedOut());
    stream.Stop();
}

// Closing the game while the stream waits for a mute server: the wait ends at once, and no later
// start waits either until starting is allowed again.
TEST(PulseStreamNoServer, CancelledStartGivesUpAtOnce)
{
    const MuteServer mute;
    Tone tone;
    PulseStream stream;
    PulseStream::Config config;
    config.connectTimeoutMs = 10'000;
    bool started = true;
    std::thread starting([&] { started = stream.Start(config, &Tone::Render, &tone); });
    const int client = mute.Accept();  // the stream waits for the server's answer now
    stream.CancelStart();
    starting.join();
    EXPECT_FALSE(started);
    EXPECT_EQ(stream.Error(), "given up");
    EXPECT_FALSE(stream.Start(config, &Tone::Render, &tone));
    EXPECT_EQ(stream.Error(), "given up");
    stream.AllowStart();
    config.connectTimeoutMs = 300;
    EXPECT_FALSE(stream.Start(config, &Tone::Render, &tone));
    EXPECT_TRUE(stream.TimedOut());
    stream.Stop();
    close(client);
}

TEST(PulseStreamNoServer, UnstartedStreamIgnoresEverything)
{
    PulseStream stream;
    stream.Wake();
    stream.Stop();
    stream.Stop();
    EXPECT_FALSE(stream.Failed());
}

// The synthesizer through the server: it sleeps until a note and the note is rendered at once.
TEST_F(PulseStreamTest, SynthesizerSleepsUntilANoteAndPlaysIt)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed (package fluid-soundfont-gm)";
    LatencyProbe probe(16);
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Options();
    options.audioOutputs = {"pulseaudio"};
    options.probe = &probe;
    FluidSynthOutput out(options);
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    ASSERT_EQ(taps.Playing(), "pulseaudio");
    EXPECT_TRUE(WaitUntil([&] { return taps.pulse->Asleep(); }));

    NoteStart(out, 0, 64);
    EXPECT_FALSE(taps.pulse->Asleep());
    std::this_thread::sleep_for(200ms);
    NoteStop(out, 64);
    EXPECT_TRUE(WaitUntil([&] { return taps.pulse->Asleep(); }, 20s));
    out.Close();

    const std::vector<LatencyProbe::Record> records = probe.Records();
    ASSERT_EQ(records.size(), 1u);
    const LatencyProbe::Record& r = records[0];
    EXPECT_NE(r.start, LatencyProbe::NONE);
    EXPECT_NE(r.first, LatencyProbe::NONE);
    EXPECT_NE(r.off, LatencyProbe::NONE);
    EXPECT_NE(r.quiet, LatencyProbe::NONE);
    EXPECT_GT(r.reportedUs, 0);
    EXPECT_GT(r.start, r.on);
    EXPECT_GT(r.off, r.offSent);
    EXPECT_GE(r.quiet, r.off);
}

// A plain PulseAudio system (no PipeWire daemon): the engine's outputs, PipeWire's first, play
// through PulseAudio and say nothing of the PipeWire daemon that is not there.
TEST_F(PulseStreamTest, WithoutPipeWireTheDefaultOutputsPlayOnPulseAudioSilently)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed (package fluid-soundfont-gm)";
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "velmora-no-pipewire";
    std::filesystem::create_directories(empty);
    ASSERT_EQ(setenv("PIPEWIRE_RUNTIME_DIR", empty.c_str(), 1), 0);
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Options();
    ASSERT_EQ(options.audioOutputs.front(), "pipewire");
    testing::internal::CaptureStderr();
    FluidSynthOutput out(options);
    out.Open();
    EXPECT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    EXPECT_TRUE(WaitUntil([&] { return taps.Playing() == "pulseaudio"; })) << taps.Playing();
    NoteStart(out, 0, 64);
    NoteStop(out, 64);
    out.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    unsetenv("PIPEWIRE_RUNTIME_DIR");
}

}  // namespace
