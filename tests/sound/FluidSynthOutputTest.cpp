// The real synthesizer with the installed General MIDI soundfont, rendered offline (no audio device).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "AudioAnalysis.h"
#include "EmbeddedSounds.h"
#include "FluidSynthOutput.h"
#include "LatencyProbe.h"
#include "MidiNotes.h"
#include "PcmSound.h"

namespace {

using namespace std::chrono_literals;
using State = CFluidSynthOutput::SoundfontState;

constexpr double RATE = 44100.0;
constexpr int PERIOD = CFluidSynthOutput::PULSE_REQUEST_FRAMES;

std::size_t At(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * RATE));
}

CFluidSynthOutput::Options Offline(std::string soundfont = {}, bool systemSoundfonts = true)
{
    CFluidSynthOutput::Options options;
    options.soundfont = std::move(soundfont);
    options.systemSoundfonts = systemSoundfonts;
    options.audioDrivers.clear();
    return options;
}

// Renders the output period by period, as the audio driver would, and keeps both channels.
class CRecorder {
public:
    explicit CRecorder(CFluidSynthOutput& out) : m_out(out) {}

    void Render(double seconds)
    {
        std::vector<float> l(PERIOD);
        std::vector<float> r(PERIOD);
        for (std::size_t done = 0; done < At(seconds); done += PERIOD) {
            m_out.Render(PERIOD, l.data(), r.data());
            left.insert(left.end(), l.begin(), l.end());
            right.insert(right.end(), r.begin(), r.end());
        }
    }
    // The wait of a timed note: the time passes in rendered audio.
    auto Wait()
    {
        return [this](int ms) { Render(ms / 1000.0); };
    }
    double Now() const { return static_cast<double>(left.size()) / RATE; }
    double PeakDb() const
    {
        return std::max(audio::PeakDb(left, 0, left.size()), audio::PeakDb(right, 0, right.size()));
    }

    std::vector<double> left;
    std::vector<double> right;

private:
    CFluidSynthOutput& m_out;
};

std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class FluidSynthOutput : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
            GTEST_SKIP() << "no General MIDI soundfont installed (package fluid-soundfont-gm)";
    }
};

TEST_F(FluidSynthOutput, TimedNoteSoundsE4ForOneSecondThenStops)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    CRecorder rec(out);
    rec.Render(0.1);
    const std::size_t on = rec.left.size();
    TimedNote(out, 40, 64, rec.Wait());
    const std::size_t off = rec.left.size();
    rec.Render(2.5);
    out.Close();

    EXPECT_NEAR(static_cast<double>(off - on) / RATE, 1.0, 0.01);
    EXPECT_LT(audio::MaxShortTermDb(rec.left, 0, on), -90.0) << "nothing before the note";
    // Sounds at 329.6 Hz all through the second.
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, on, off, 100.0, 2000.0, 0.5), 329.6, 1.5);
    for (double t = 0.05; t < 0.95; t += 0.1)
        EXPECT_GT(audio::RmsDb(rec.left, on + At(t), on + At(t + 0.05)), -30.0) << "at " << t << " s";
    // Quiet again after the release and the reverb.
    EXPECT_LT(audio::MaxShortTermDb(rec.left, off + At(1.5), rec.left.size()), -60.0);
    EXPECT_LT(audio::MaxShortTermDb(rec.right, off + At(1.5), rec.right.size()), -60.0);
    const double peak = rec.PeakDb();
    EXPECT_GE(peak, -12.0);
    EXPECT_LE(peak, -3.0);
}

class NotePeak : public testing::TestWithParam<int> {};

// One velocity-127 note peaks between -12 and -3 dBFS, whatever the instrument.
TEST_P(NotePeak, WithinTheLoudnessWindow)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    CFluidSynthOutput out(Offline());
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    CRecorder rec(out);
    TimedNote(out, GetParam(), 64, rec.Wait());
    rec.Render(0.5);
    EXPECT_GE(rec.PeakDb(), -12.0);
    EXPECT_LE(rec.PeakDb(), -3.0);
}

// Piano, organ, guitar, violin, trumpet, flute, lead synth.
INSTANTIATE_TEST_SUITE_P(Programs, NotePeak, testing::Values(0, 19, 24, 40, 56, 73, 80));

TEST_F(FluidSynthOutput, FeedbackSoundMixesWithTheNotes)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    CRecorder notesOnly(out);
    NoteStart(out, 0, 60);
    notesOnly.Render(0.5);
    NoteStop(out, 60);
    notesOnly.Render(3.0);
    out.Close();

    CFluidSynthOutput mixed(Offline());
    mixed.Open();
    ASSERT_EQ(mixed.WaitForSoundfont(20s), State::Ready);
    CRecorder rec(mixed);
    NoteStart(mixed, 0, 60);
    mixed.PlayFeedback(SOUND_WRONG_ANSWER);
    rec.Render(0.5);
    NoteStop(mixed, 60);
    rec.Render(3.0);
    const CPcmSound buzzer = *CPcmSound::FromWave(EmbeddedSound(SOUND_WRONG_ANSWER));
    // The mix minus the note alone is the buzzer, sample for sample (float rounding aside).
    for (int i = 0; i < buzzer.Frames(); ++i) {
        ASSERT_NEAR(rec.left[i] - notesOnly.left[i], buzzer.Sample(i, 0) / 32768.0, 1e-5) << i;
        ASSERT_NEAR(rec.right[i] - notesOnly.right[i], buzzer.Sample(i, 1) / 32768.0, 1e-5) << i;
    }
    EXPECT_GT(audio::RmsDb(rec.left, At(0.2), At(0.25)), -25.0);
}

TEST_F(FluidSynthOutput, WakesFromIdleOnTheNextNote)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    CRecorder rec(out);
    rec.Render(2.0);
    NoteStart(out, 0, 67);
    const std::size_t on = rec.left.size();
    rec.Render(0.3);
    NoteStop(out, 67);
    EXPECT_GT(audio::RmsDb(rec.left, on + At(0.05), on + At(0.25)), -30.0);
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, on, rec.left.size(), 100.0, 1000.0, 0.5), 392.0, 1.5);
}

// The probe's clock in the next test: the frames rendered so far, a block counting as rendered as
// soon as its rendering begins.
std::int64_t g_framesRendered = 0;

std::int64_t FramesRendered()
{
    return g_framesRendered;
}

// A note sent while the synthesizer idles is rendered from the very next block, and the probe names
// the blocks that carry the note's start, its release and its end.
TEST_F(FluidSynthOutput, ProbeTimesANoteByTheBlocksThatRenderIt)
{
    CLatencyProbe probe(8, &FramesRendered);
    CFluidSynthOutput::Options options = Offline();
    options.probe = &probe;
    CFluidSynthOutput out(options);
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    std::vector<float> l(PERIOD);
    std::vector<float> r(PERIOD);
    const auto render = [&](double seconds) {
        for (std::size_t done = 0; done < At(seconds); done += PERIOD) {
            g_framesRendered += PERIOD;
            out.Render(PERIOD, l.data(), r.data());
        }
    };
    render(2.0);
    NoteStart(out, 0, 67);
    const std::int64_t on = g_framesRendered;
    render(0.3);
    NoteStop(out, 67);
    const std::int64_t off = g_framesRendered;
    render(4.0);
    out.Close();

    const std::vector<CLatencyProbe::Record> records = probe.Records();
    ASSERT_EQ(records.size(), 1u);
    const CLatencyProbe::Record& note = records[0];
    EXPECT_EQ(note.key, 67);
    EXPECT_EQ(note.program, 0);
    EXPECT_EQ(note.press, CLatencyProbe::NONE);
    EXPECT_EQ(note.on, on);
    EXPECT_EQ(note.start, on + PERIOD);
    EXPECT_EQ(note.first, note.start) << "the idle synthesizer missed the note's first block";
    EXPECT_EQ(note.offSent, off);
    EXPECT_EQ(note.off, off + PERIOD);
    EXPECT_GT(note.quiet, note.off);
    EXPECT_LT(note.quiet, off + static_cast<std::int64_t>(At(4.0)));
    EXPECT_EQ(note.reportedUs, CLatencyProbe::NONE);
}

TEST_F(FluidSynthOutput, NotesSentWhileLoadingNeverStick)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    NoteStart(out, 40, 64);  // most likely before the soundfont is ready: dropped
    NoteStop(out, 64);
    NoteStart(out, 40, 65);  // held across the end of loading
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    NoteStop(out, 65);
    CRecorder rec(out);
    rec.Render(3.0);
    EXPECT_LT(audio::MaxShortTermDb(rec.left, At(2.0), rec.left.size()), -60.0);
}

class ChannelsWithoutProgram : public testing::TestWithParam<int> {};

// Loading selects no instrument on any channel (so no samples are loaded for it): a note on a channel
// that had no program change is silent, the drum channel 10 included.
TEST_P(ChannelsWithoutProgram, StaySilentAfterLoading)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const auto channel = static_cast<std::uint32_t>(GetParam());
    CFluidSynthOutput out(Offline());
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    testing::internal::CaptureStderr();
    out.ShortMsg(MidiMessage::NoteOn(60) | channel);
    CRecorder rec(out);
    rec.Render(0.5);
    out.ShortMsg(MidiMessage::NoteOff(60) | channel);
    testing::internal::GetCapturedStderr();
    EXPECT_LT(audio::MaxShortTermDb(rec.left, 0, rec.left.size()), -120.0);
    EXPECT_LT(audio::MaxShortTermDb(rec.right, 0, rec.right.size()), -120.0);
}

// The game's channel before its first program change, the first unused one, drums, the spare ones.
INSTANTIATE_TEST_SUITE_P(Channels, ChannelsWithoutProgram, testing::Values(0, 1, 9, 13, 15));

// Open() returns before the synthesizer exists; the program change sent meanwhile is kept for the
// first note after loading (without it the channel has no instrument and the note is silent).
TEST_F(FluidSynthOutput, ProgramChangeSentWhileLoadingIsKept)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    out.ShortMsg(MidiMessage::ProgramChange(73));
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    out.ShortMsg(MidiMessage::NoteOn(72));
    CRecorder rec(out);
    rec.Render(0.5);
    out.ShortMsg(MidiMessage::NoteOff(72));
    EXPECT_GT(audio::RmsDb(rec.left, At(0.1), At(0.4)), -30.0);
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, 0, rec.left.size(), 200.0, 2000.0, 0.5), 523.25, 2.0);
}

TEST_F(FluidSynthOutput, PreloadedProgramsPlayNormally)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    for (int program : {40, 0, 73, 56})  // more than are kept warm: 40 drops out
        out.PreloadProgram(program);
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    EXPECT_EQ(out.WaitForWarmPrograms(10s), (std::vector<int>{0, 56, 73}));
    CRecorder rec(out);
    TimedNote(out, 73, 72, rec.Wait());
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, 0, rec.left.size(), 200.0, 2000.0, 0.5), 523.25, 2.0);
    // The warm channels themselves stay silent.
    rec.Render(3.0);
    EXPECT_LT(audio::MaxShortTermDb(rec.left, At(3.0), rec.left.size()), -60.0);
}

TEST_F(FluidSynthOutput, KeepsTheMostRecentlyUsedProgramsLoaded)
{
    CFluidSynthOutput out(Offline());
    out.Open();
    ASSERT_EQ(out.WaitForSoundfont(20s), State::Ready);
    EXPECT_EQ(out.WaitForWarmPrograms(10s), std::vector<int>{});
    out.PreloadProgram(40);
    out.PreloadProgram(0);
    EXPECT_EQ(out.WaitForWarmPrograms(10s), (std::vector<int>{0, 40}));
    out.PreloadProgram(73);
    out.PreloadProgram(56);
    EXPECT_EQ(out.WaitForWarmPrograms(10s), (std::vector<int>{0, 56, 73}));
    NoteStart(out, 0, 60);  // playing a program counts as using it
    NoteStop(out, 60);
    out.PreloadProgram(19);
    EXPECT_EQ(out.WaitForWarmPrograms(10s), (std::vector<int>{0, 19, 56}));
    out.PreloadProgram(-1);  // out of range: ignored
    out.PreloadProgram(128);
    EXPECT_EQ(out.WaitForWarmPrograms(10s), (std::vector<int>{0, 19, 56}));
}

// The clock messages are stamped with in the next tests.
std::int64_t g_nowNs = 0;

std::int64_t FakeNow()
{
    return g_nowNs;
}

// The first frame louder than -120 dBFS, or -1.
long Onset(const std::vector<float>& samples)
{
    const auto at = std::find_if(samples.begin(), samples.end(), [](float x) { return std::abs(x) > 1e-6f; });
    return at == samples.end() ? -1 : static_cast<long>(at - samples.begin());
}

// Renders `blocks` blocks of `frames` frames, the first standing for the time up to `firstEndNs`,
// and returns the left channel.
std::vector<float> RenderTimed(CFluidSynthOutput& out, int blocks, int frames, std::int64_t firstEndNs)
{
    std::vector<float> all;
    std::vector<float> l(static_cast<std::size_t>(frames));
    std::vector<float> r(static_cast<std::size_t>(frames));
    for (int b = 0; b < blocks; ++b) {
        out.Render(frames, l.data(), r.data(), firstEndNs + b * frames * 1'000'000'000LL / 44100);
        all.insert(all.end(), l.begin(), l.end());
    }
    return all;
}

struct TimedCase {
    const char* name;
    int offset;    // frames from the start of the first block's span to the note's arrival
    int expected;  // where the note starts: at FluidSynth's 64-frame step boundary nearest the frame
};

class TimedMessages : public testing::TestWithParam<TimedCase> {};

// The onset of a note arriving `offset` frames after the start of the span the first of a few
// 512-frame blocks stands for, rendered by a fresh output.
long OnsetOfNoteSentAt(int offset)
{
    constexpr int BLOCK = 512;
    CFluidSynthOutput::Options options = Offline();
    options.clock = &FakeNow;
    CFluidSynthOutput out(options);
    out.Open();
    if (out.WaitForSoundfont(20s) != State::Ready)
        return -2;
    const std::int64_t spanStart = 7'000'000'000;
    g_nowNs = spanStart + offset * 1'000'000'000LL / 44100 + 1;
    NoteStart(out, 73, 72);
    return Onset(RenderTimed(out, 3, BLOCK, spanStart + BLOCK * 1'000'000'000LL / 44100));
}

// A note sent at a time within the span a block stands for starts at the matching frame of that
// block, to FluidSynth's nearest 64-frame step boundary within the block; one sent after the span
// waits for a later block.
TEST_P(TimedMessages, NoteStartsAtTheFrameOfItsArrival)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const TimedCase c = GetParam();
    // The note's own attack: a note that arrived long before the block's span starts at its start.
    const long attack = OnsetOfNoteSentAt(-1000);
    ASSERT_GE(attack, 0);
    EXPECT_EQ(OnsetOfNoteSentAt(c.offset) - attack, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, TimedMessages,
    testing::Values(TimedCase{"AtTheStart", 0, 0}, TimedCase{"BeforeHalfAStep", 31, 0},
                    TimedCase{"AfterHalfAStep", 33, 64}, TimedCase{"WithinTheBlock", 200, 192},
                    TimedCase{"OnAStep", 320, 320}, TimedCase{"NearTheEnd", 500, 448},
                    TimedCase{"InTheNextBlock", 700, 704}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Faults: the layer opens, sends do nothing, one line on stderr ---

struct FaultCase {
    const char* name;
    std::string soundfont;    // "<corrupt>": a damaged file made by the test
    bool systemSoundfonts;
    State state;
    std::vector<const char*> lineHas;
};

class Faults : public testing::TestWithParam<FaultCase> {};

std::string MakeCorruptSoundfont()
{
    const auto path = std::filesystem::temp_directory_path() / ("velmora-corrupt-" + std::to_string(::getpid()) + ".sf2");
    std::ofstream file(path, std::ios::binary);
    file << "RIFF\x10\0\0\0sfbkLIST garbage, not a soundfont at all";
    return path.string();
}

TEST_P(Faults, OpensSilentlyAndSaysWhyInOneLine)
{
    const FaultCase c = GetParam();
    if (c.systemSoundfonts && !std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "needs the installed soundfont";
    const std::string corrupt = MakeCorruptSoundfont();
    const std::string soundfont = c.soundfont == "<corrupt>" ? corrupt : c.soundfont;

    testing::internal::CaptureStderr();
    CFluidSynthOutput out(Offline(soundfont, c.systemSoundfonts));
    out.Open();
    EXPECT_EQ(out.WaitForSoundfont(20s), c.state);
    CRecorder rec(out);
    TimedNote(out, 40, 64, rec.Wait());
    NoteStart(out, 0, 60);
    rec.Render(0.5);
    NoteStop(out, 60);
    out.PlayFeedback(SOUND_RIGHT_ANSWER);
    const std::size_t chime = rec.left.size();
    rec.Render(0.5);
    out.Close();
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::remove(corrupt);

    if (c.state != State::Ready) {
        EXPECT_LT(audio::MaxShortTermDb(rec.left, 0, chime), -120.0) << "notes must be silent";
    }
    EXPECT_GT(audio::RmsDb(rec.left, chime + At(0.1), chime + At(0.11)), -15.0) << "the chime still plays";
    EXPECT_EQ(CountLines(err), 1u) << err;
    for (const char* part : c.lineHas)
        EXPECT_NE(err.find(part), std::string::npos) << "missing \"" << part << "\" in: " << err;
}

INSTANTIATE_TEST_SUITE_P(
    Soundfonts, Faults,
    testing::Values(FaultCase{"Missing", "/nonexistent/gm.sf2", false, State::Missing,
                              {"/nonexistent/gm.sf2", "not found", "fluid-soundfont-gm", "--soundfont"}},
                    FaultCase{"NoneAtAll", "", false, State::Missing, {"no General MIDI soundfont", "fluid-soundfont-gm"}},
                    FaultCase{"Corrupt", "<corrupt>", false, State::Failed, {"could not be loaded", "--soundfont"}},
                    // The given file comes first even when a good one is installed.
                    FaultCase{"CorruptBeforeInstalled", "<corrupt>", true, State::Failed, {"could not be loaded"}},
                    FaultCase{"MissingFallsBackToInstalled", "/nonexistent/gm.sf2", true, State::Ready,
                              {"/nonexistent/gm.sf2", "not found", "using /usr/share/sounds/sf2/default-GM.sf2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FluidSynthOutputDriver, NoAudioOutputIsOneLineAndTheLayerStillWorks)
{
    CFluidSynthOutput::Options options = Offline({}, false);
    // The test's environment points PulseAudio at a server that does not exist.
    options.audioDrivers = {"pulseaudio", "no-such-driver"};
    testing::internal::CaptureStderr();
    CFluidSynthOutput out(options);
    out.Open();
    EXPECT_EQ(out.WaitForSoundfont(20s), State::Missing);
    EXPECT_EQ(out.AudioDriver(), "");
    NoteStart(out, 0, 60);
    out.PlayFeedback(SOUND_WRONG_ANSWER);
    NoteStop(out, 60);
    out.Close();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::size_t noAudio = err.find("no audio output (tried pulseaudio, no-such-driver)");
    EXPECT_NE(noAudio, std::string::npos) << err;
    EXPECT_EQ(CountLines(err), 2u) << err;  // that line, and the missing soundfont's
}

TEST(FluidSynthOutputDriver, UnopenedOrClosedOutputIgnoresEverything)
{
    CFluidSynthOutput out(Offline());
    NoteStart(out, 0, 60);
    out.PreloadProgram(5);
    out.Close();
    std::vector<float> l(64, 1.0f);
    std::vector<float> r(64, 1.0f);
    out.Render(64, l.data(), r.data());
    EXPECT_EQ(l, std::vector<float>(64, 0.0f));
    out.Open();
    out.Close();
    out.Close();
    NoteStart(out, 0, 60);
}

}  // namespace
