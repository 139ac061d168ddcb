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

#include "AllocationCount.h"
#include "AudioAnalysis.h"
#include "EmbeddedSounds.h"
#include "EngineTaps.h"
#include "FluidSynthOutput.h"
#include "LatencyProbe.h"
#include "MidiNotes.h"
#include "PcmSound.h"
#include "SilenceLevel.h"

namespace {

using namespace std::chrono_literals;
using State = Synthesizer::SoundfontState;

constexpr double RATE = 44100.0;
constexpr int PERIOD = PulseOutput::REQUEST_FRAMES;

std::size_t At(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * RATE));
}

// The clock an offline output stamps its messages with: it moves only as its test renders, so a
// note's length in frames does not depend on how fast this machine renders.
struct TestClock {
    std::int64_t ns = 0;
    void Advance(int frames) { ns += frames * 1'000'000'000LL / 44100; }
};

FluidSynthOutput::Options Offline(TestClock& clock, EngineTaps& taps, std::string soundfont = {},
                                  bool systemSoundfonts = true)
{
    FluidSynthOutput::Options options;
    options.soundfont = std::move(soundfont);
    options.systemSoundfonts = systemSoundfonts;
    options.clock = [&clock] { return clock.ns; };
    return taps.Offline(std::move(options));
}

// Renders the output period by period, as the audio driver would, and keeps both channels.
class Recorder {
public:
    Recorder(EngineTaps& taps, TestClock& clock) : m_taps(taps), m_clock(clock) {}

    void Render(double seconds)
    {
        std::vector<float> l(PERIOD);
        std::vector<float> r(PERIOD);
        for (std::size_t done = 0; done < At(seconds); done += PERIOD) {
            m_taps.Render(PERIOD, l.data(), r.data());
            m_clock.Advance(PERIOD);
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
    EngineTaps& m_taps;
    TestClock& m_clock;
};

std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class FluidSynthOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
            GTEST_SKIP() << "no General MIDI soundfont installed (package fluid-soundfont-gm)";
    }
};

TEST_F(FluidSynthOutputTest, TimedNoteSoundsE4ForOneSecondThenStops)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    Recorder rec(taps, clock);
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
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    Recorder rec(taps, clock);
    TimedNote(out, GetParam(), 64, rec.Wait());
    rec.Render(0.5);
    EXPECT_GE(rec.PeakDb(), -12.0);
    EXPECT_LE(rec.PeakDb(), -3.0);
}

// Piano, organ, guitar, violin, trumpet, flute, lead synth.
INSTANTIATE_TEST_SUITE_P(Programs, NotePeak, testing::Values(0, 19, 24, 40, 56, 73, 80),
                         testing::PrintToStringParamName());

TEST_F(FluidSynthOutputTest, FeedbackSoundMixesWithTheNotes)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    Recorder notesOnly(taps, clock);
    NoteStart(out, 0, 60);
    notesOnly.Render(0.5);
    NoteStop(out, 60);
    notesOnly.Render(3.0);
    out.Close();

    TestClock mixedClock;
    EngineTaps mixedTaps;
    FluidSynthOutput mixed(Offline(mixedClock, mixedTaps));
    mixed.Open();
    ASSERT_EQ(mixedTaps.WaitForSoundfont(20s), State::Ready);
    Recorder rec(mixedTaps, mixedClock);
    NoteStart(mixed, 0, 60);
    mixed.PlayFeedback(SOUND_WRONG_ANSWER);
    rec.Render(0.5);
    NoteStop(mixed, 60);
    rec.Render(3.0);
    const PcmSound buzzer = *PcmSound::FromWave(EmbeddedSound(SOUND_WRONG_ANSWER));
    // The mix minus the note alone is the buzzer, sample for sample (float rounding aside).
    for (int i = 0; i < buzzer.Frames(); ++i) {
        ASSERT_NEAR(rec.left[i] - notesOnly.left[i], buzzer.Sample(i, 0) / 32768.0, 1e-5) << i;
        ASSERT_NEAR(rec.right[i] - notesOnly.right[i], buzzer.Sample(i, 1) / 32768.0, 1e-5) << i;
    }
    EXPECT_GT(audio::RmsDb(rec.left, At(0.2), At(0.25)), -25.0);
}

TEST_F(FluidSynthOutputTest, WakesFromIdleOnTheNextNote)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    Recorder rec(taps, clock);
    rec.Render(2.0);
    NoteStart(out, 0, 67);
    const std::size_t on = rec.left.size();
    rec.Render(0.3);
    NoteStop(out, 67);
    EXPECT_GT(audio::RmsDb(rec.left, on + At(0.05), on + At(0.25)), -30.0);
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, on, rec.left.size(), 100.0, 1000.0, 0.5), 392.0, 1.5);
}

// A note-on's onset is the frame of its first audible sample, reported with the time that frame
// leaves the output (here, with no latency reported, its place in the rendered blocks): a fast
// piano, an organ, slow strings. The output's status follows its life.
TEST_F(FluidSynthOutputTest, ReportsEachNoteOnsFirstAudibleFrame)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    EXPECT_EQ(out.Status(), SoundStatus::None);
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    EXPECT_EQ(out.Status(), SoundStatus::Playing);
    Recorder rec(taps, clock);
    for (const int program : {0, 19, 48}) {
        SCOPED_TRACE(program);
        rec.Render(0.2);
        const std::uint64_t before = out.NoteOnsSent();
        NoteStart(out, program, 60);
        ASSERT_EQ(out.NoteOnsSent(), before + 1);
        EXPECT_NE(out.LatestOnset().noteOn, before + 1);
        const std::size_t on = rec.left.size();
        rec.Render(0.3);
        NoteStop(out, 60);
        const NoteOnset onset = out.LatestOnset();
        ASSERT_EQ(onset.noteOn, before + 1);
        ASSERT_EQ(onset.kind, NoteOnset::Kind::Sounded);
        std::size_t first = on;
        while (first < rec.left.size() && std::abs(rec.left[first]) <= SILENCE_LEVEL &&
               std::abs(rec.right[first]) <= SILENCE_LEVEL)
            ++first;
        ASSERT_LT(first, rec.left.size()) << "the note did not sound";
        EXPECT_NEAR(static_cast<double>(onset.steadyNs), first * 1e9 / RATE, 1e9 / RATE);
        // Long enough for the note and its reverberation to die away.
        rec.Render(4.0);
    }
    // A feedback sound starts at the first frame of the block after it was asked for.
    rec.Render(0.1);
    const std::int64_t blockStart = clock.ns;
    out.PlayFeedback(SOUND_MASKING);
    EXPECT_EQ(out.FeedbackSent(), 1u);
    EXPECT_NE(out.LatestFeedbackOnset().noteOn, 1u);
    rec.Render(0.05);
    const NoteOnset mask = out.LatestFeedbackOnset();
    EXPECT_EQ(mask.noteOn, 1u);
    EXPECT_EQ(mask.kind, NoteOnset::Kind::Sounded);
    EXPECT_EQ(mask.steadyNs, blockStart);
    // Through an output that reports its latency: it counts the whole write (here 331 frames, of
    // which this block is the first), so the block's first frame leaves that much sooner.
    out.PlayFeedback(SOUND_RIGHT_ANSWER);
    std::vector<float> l(PERIOD);
    std::vector<float> r(PERIOD);
    taps.renderer->Render(PERIOD, l.data(), r.data(), 10'000, 331);
    EXPECT_EQ(out.LatestFeedbackOnset().noteOn, 2u);
    EXPECT_EQ(out.LatestFeedbackOnset().steadyNs, clock.ns + 10'000'000 - 331 * 1'000'000'000LL / 44100);
    out.Close();
    EXPECT_EQ(out.Status(), SoundStatus::None);
}

// The probe's clock in the next test: the frames rendered so far, a block counting as rendered as
// soon as its rendering begins.
std::int64_t g_framesRendered = 0;

std::int64_t FramesRendered()
{
    return g_framesRendered;
}

// An offline output with a probe on the clock above, rendered block by block as the driver would.
class ProbedOutput {
public:
    ProbedOutput() : m_out(WithProbe()) { m_out.Open(); }

    FluidSynthOutput& Out() { return m_out; }
    EngineTaps& Taps() { return m_taps; }
    // Renders `seconds`; returns the highest left sample rendered.
    float Render(double seconds)
    {
        float peak = 0.0f;
        for (std::size_t done = 0; done < At(seconds); done += PERIOD) {
            g_framesRendered += PERIOD;
            m_taps.Render(PERIOD, m_left.data(), m_right.data());
            peak = std::max(peak, *std::max_element(m_left.begin(), m_left.end()));
        }
        return peak;
    }

    LatencyProbe probe{8, &FramesRendered};

private:
    FluidSynthOutput::Options WithProbe()
    {
        FluidSynthOutput::Options options = Offline(m_clock, m_taps);
        options.probe = &probe;
        return options;
    }

    TestClock m_clock;
    EngineTaps m_taps;
    FluidSynthOutput m_out;
    std::vector<float> m_left = std::vector<float>(PERIOD);
    std::vector<float> m_right = std::vector<float>(PERIOD);
};

// A note sent while the synthesizer idles is rendered from the very next block, and the probe names
// the blocks that carry the note's start, its release and its end.
TEST_F(FluidSynthOutputTest, ProbeTimesANoteByTheBlocksThatRenderIt)
{
    ProbedOutput probed;
    FluidSynthOutput& out = probed.Out();
    ASSERT_EQ(probed.Taps().WaitForSoundfont(20s), State::Ready);
    probed.Render(2.0);
    NoteStart(out, 0, 67);
    const std::int64_t on = g_framesRendered;
    probed.Render(0.3);
    NoteStop(out, 67);
    const std::int64_t off = g_framesRendered;
    probed.Render(4.0);
    out.Close();

    const std::vector<LatencyProbe::Record> records = probed.probe.Records();
    ASSERT_EQ(records.size(), 1u);
    const LatencyProbe::Record& note = records[0];
    EXPECT_EQ(note.key, 67);
    EXPECT_EQ(note.program, 0);
    EXPECT_EQ(note.press, LatencyProbe::NONE);
    EXPECT_EQ(note.on, on);
    EXPECT_EQ(note.start, on + PERIOD);
    EXPECT_EQ(note.first, note.start) << "the idle synthesizer missed the note's first block";
    EXPECT_EQ(note.offSent, off);
    EXPECT_EQ(note.off, off + PERIOD);
    EXPECT_GT(note.quiet, note.off);
    EXPECT_LT(note.quiet, off + static_cast<std::int64_t>(At(4.0)));
    EXPECT_EQ(note.reportedUs, LatencyProbe::NONE);
}

// A note struck while another is held is found as it rises (within its attack), although the held
// note keeps the output above half the limiter's ceiling, which the sum of both cannot pass twice.
// The struck note must rise to twice the held one in any block, wherever the blocks fall on the
// waveforms: a piano under this organ does so only for some block lengths.
TEST_F(FluidSynthOutputTest, ProbeFindsANoteStruckUnderAHeldOneAtTheCeiling)
{
    constexpr int HELD_PROGRAM = 19;    // church organ: it does not decay
    constexpr int STRUCK_PROGRAM = 80;  // square lead: full strength from its first cycle
    constexpr std::uint8_t HELD_VELOCITY = 118;
    ProbedOutput probed;
    FluidSynthOutput& out = probed.Out();
    ASSERT_EQ(probed.Taps().WaitForSoundfont(20s), State::Ready);
    probed.Render(0.5);
    NoteStart(out, HELD_PROGRAM, 60, HELD_VELOCITY);
    const float heldPeak = probed.Render(1.0);
    ASSERT_GT(heldPeak, NoteRenderer::LIMITER_CEILING / 2) << "the held note is too soft to show the fault";
    NoteStart(out, STRUCK_PROGRAM, 72);
    probed.Render(0.5);
    out.Close();

    const std::vector<LatencyProbe::Record> records = probed.probe.Records();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_NE(records[1].first, LatencyProbe::NONE) << "the second note was never found";
    EXPECT_LE(records[1].first - records[1].start, static_cast<std::int64_t>(At(0.02)));
}

TEST_F(FluidSynthOutputTest, NotesSentWhileLoadingNeverStick)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    NoteStart(out, 40, 64);  // most likely before the soundfont is ready: dropped
    NoteStop(out, 64);
    NoteStart(out, 40, 65);  // held across the end of loading
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    NoteStop(out, 65);
    Recorder rec(taps, clock);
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
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    testing::internal::CaptureStderr();
    out.ShortMsg(MidiMessage::NoteOn(60) | channel);
    Recorder rec(taps, clock);
    rec.Render(0.5);
    out.ShortMsg(MidiMessage::NoteOff(60) | channel);
    testing::internal::GetCapturedStderr();
    EXPECT_LT(audio::MaxShortTermDb(rec.left, 0, rec.left.size()), -120.0);
    EXPECT_LT(audio::MaxShortTermDb(rec.right, 0, rec.right.size()), -120.0);
}

// The game's channel before its first program change, the first unused one, drums, the spare ones.
INSTANTIATE_TEST_SUITE_P(Channels, ChannelsWithoutProgram, testing::Values(0, 1, 9, 13, 15),
                         testing::PrintToStringParamName());

// FluidSynth refuses a note on a channel without an instrument (said, if at all, by the program
// change that failed) and, within one step, any note past its voices. Only that flood is said, once,
// worded on the control side: the audio side only records it, without allocating.
TEST_F(FluidSynthOutputTest, OnlyAFloodOfNotesPastTheVoicesIsSaidAndNotOnTheAudioSide)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    std::vector<float> l(PERIOD);
    std::vector<float> r(PERIOD);
    long allocations = 0;
    const auto render = [&] {
        const AllocationCount count;
        for (int i = 0; i < 40; ++i) {
            taps.Render(PERIOD, l.data(), r.data());
            clock.Advance(PERIOD);
        }
        allocations += count.Made();
    };
    constexpr std::uint32_t NO_PROGRAM_CHANNEL = 1;

    testing::internal::CaptureStderr();
    out.ShortMsg(MidiMessage::NoteOn(60) | NO_PROGRAM_CHANNEL);
    render();
    out.ShortMsg(MidiMessage::NoteOff(60) | NO_PROGRAM_CHANNEL);
    render();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a note refused for want of an instrument is said";

    // Two voices a piano note: far more than there are, all in one step.
    constexpr int FLOOD_FIRST = 30;
    constexpr int FLOOD_NOTES = Synthesizer::POLYPHONY;
    testing::internal::CaptureStderr();
    for (int key = FLOOD_FIRST; key < FLOOD_FIRST + FLOOD_NOTES; ++key)
        NoteStart(out, 0, key);
    render();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "written on the audio side";
    EXPECT_EQ(allocations, 0) << "allocated on the audio side";

    testing::internal::CaptureStderr();
    for (int key = FLOOD_FIRST; key < FLOOD_FIRST + FLOOD_NOTES; ++key)
        NoteStop(out, key);
    for (int key = FLOOD_FIRST; key < FLOOD_FIRST + FLOOD_NOTES; ++key)
        NoteStart(out, 0, key);
    render();
    for (int key = FLOOD_FIRST; key < FLOOD_FIRST + FLOOD_NOTES; ++key)
        NoteStop(out, key);
    out.Close();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(allocations, 0) << "allocated on the audio side";
    EXPECT_EQ(err, "velmora: more notes were started at once than the synthesizer has voices (64), some of them did "
                   "not sound: let the MIDI device or program playing into the game send fewer notes at a time\n");
}

// An instrument of a soundfont may have no sample for some keys: the default soundfont's contrabass
// (43) has none from C4 up, which the game takes from elsewhere, but not when that file is named with
// --soundfont. FluidSynth takes such a note and sounds nothing; the game says so, once, worded on the
// control side, and nothing for a note that sounds.
struct SilentNoteCase {
    const char* name;
    int program;
    int key;
    const char* said;
};

void PrintTo(const SilentNoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SilentNotes : public FluidSynthOutputTest, public testing::WithParamInterface<SilentNoteCase> {};

TEST_P(SilentNotes, AreSaidOnceAndNotOnTheAudioSide)
{
    const SilentNoteCase& c = GetParam();
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps, "/usr/share/sounds/sf2/default-GM.sf2"));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    out.PreloadProgram(c.program);
    const std::vector<int> warm = taps.WaitForWarmPrograms(20s);
    ASSERT_NE(std::find(warm.begin(), warm.end(), c.program), warm.end());
    std::vector<float> l(PERIOD);
    std::vector<float> r(PERIOD);
    long allocations = 0;
    const auto render = [&] {
        const AllocationCount count;
        for (int i = 0; i < 10; ++i) {
            taps.Render(PERIOD, l.data(), r.data());
            clock.Advance(PERIOD);
        }
        allocations += count.Made();
    };

    testing::internal::CaptureStderr();
    for (int round = 0; round < 2; ++round) {
        NoteStart(out, c.program, static_cast<std::uint8_t>(c.key));
        render();
        NoteStop(out, static_cast<std::uint8_t>(c.key));
        render();
        // The dialog learns of the silent one too, as its onset's report; the second round's
        // note, under the first one's tail, sounds all the same.
        const NoteOnset onset = out.LatestOnset();
        EXPECT_EQ(onset.noteOn, out.NoteOnsSent());
        EXPECT_EQ(onset.kind, *c.said ? NoteOnset::Kind::Silent : NoteOnset::Kind::Sounded);
    }
    out.Close();
    EXPECT_EQ(allocations, 0) << "allocated on the audio side";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SilentNotes,
    testing::Values(SilentNoteCase{"piano", 0, 64, ""}, SilentNoteCase{"contrabass_low", 43, 40, ""},
                    SilentNoteCase{"contrabass", 43, 64,
                                   "velmora: the soundfont's program 43 has no sound for note 64, such notes are "
                                   "silent: choose another instrument, or start the game with --soundfont FILE "
                                   "naming a General MIDI soundfont whose instruments cover the whole octave\n"}),
    [](const testing::TestParamInfo<SilentNoteCase>& info) { return std::string(info.param.name); });

// Open() returns before the synthesizer exists; the program change sent meanwhile is kept for the
// first note after loading (without it the channel has no instrument and the note is silent).
TEST_F(FluidSynthOutputTest, ProgramChangeSentWhileLoadingIsKept)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    out.ShortMsg(MidiMessage::ProgramChange(73));
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    out.ShortMsg(MidiMessage::NoteOn(72));
    Recorder rec(taps, clock);
    rec.Render(0.5);
    out.ShortMsg(MidiMessage::NoteOff(72));
    EXPECT_GT(audio::RmsDb(rec.left, At(0.1), At(0.4)), -30.0);
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, 0, rec.left.size(), 200.0, 2000.0, 0.5), 523.25, 2.0);
}

TEST_F(FluidSynthOutputTest, PreloadedProgramsPlayNormally)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    for (int program : {40, 0, 73, 56})  // more than are kept warm: 40 drops out
        out.PreloadProgram(program);
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), (std::vector<int>{0, 56, 73}));
    Recorder rec(taps, clock);
    TimedNote(out, 73, 72, rec.Wait());
    EXPECT_NEAR(audio::StrongestFrequency(rec.left, 0, rec.left.size(), 200.0, 2000.0, 0.5), 523.25, 2.0);
    // The warm channels themselves stay silent.
    rec.Render(3.0);
    EXPECT_LT(audio::MaxShortTermDb(rec.left, At(3.0), rec.left.size()), -60.0);
}

TEST_F(FluidSynthOutputTest, KeepsTheMostRecentlyUsedProgramsLoaded)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), std::vector<int>{});
    out.PreloadProgram(40);
    out.PreloadProgram(0);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), (std::vector<int>{0, 40}));
    out.PreloadProgram(73);
    out.PreloadProgram(56);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), (std::vector<int>{0, 56, 73}));
    NoteStart(out, 0, 60);  // playing a program counts as using it
    NoteStop(out, 60);
    out.PreloadProgram(19);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), (std::vector<int>{0, 19, 56}));
    out.PreloadProgram(-1);  // out of range: ignored
    out.PreloadProgram(128);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), (std::vector<int>{0, 19, 56}));
}

struct HeldCase {
    const char* name;
    int renderedBeforeOff;  // frames rendered when the note-off arrives, in 512-frame blocks
    int held;               // frames between the note-on's and the note-off's arrival
    int expectedOff;        // the frame the note-off must take effect at
};

void PrintTo(const HeldCase& c, std::ostream* out)
{
    *out << c.name;
}

class HeldNotes : public testing::TestWithParam<HeldCase> {};

// Renders a note from frame 0 of a fresh output, its note-off sent `held` frames after the note-on
// once `rendered` frames are out, in blocks of at most 512 frames, `total` frames in all; returns
// the left channel, or nothing when the soundfont did not load. With `announcedMs`, the note's length
// is announced after its note-on.
std::vector<float> RenderHeldNote(int rendered, int held, int total, int announcedMs = -1)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    if (taps.WaitForSoundfont(20s) != State::Ready)
        return {};
    std::vector<float> all;
    std::vector<float> l(512);
    std::vector<float> r(512);
    const auto render = [&](int frames) {
        while (frames > 0) {
            const int block = std::min(frames, 512);
            taps.Render(block, l.data(), r.data());
            all.insert(all.end(), l.begin(), l.begin() + block);
            frames -= block;
        }
    };
    clock.ns = 5'000'000'000;
    const std::int64_t onNs = clock.ns;
    NoteStart(out, 73, 72);
    if (announcedMs >= 0)
        out.NoteLength(72, announcedMs);
    render(rendered);
    clock.ns = onNs + held * 1'000'000'000LL / 44100 + 1;
    NoteStop(out, 72);
    render(total - rendered);
    return all;
}

// A note-off falls as long after its note's first frame as it arrived after the note-on (to
// FluidSynth's nearest 64-frame step), however far rendering has got, but never into frames already
// rendered: the sound equals that of a note-off sent at once when rendering stood at that frame.
TEST_P(HeldNotes, NoteOffFallsAsLongAfterTheNoteOnAsItArrived)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const HeldCase c = GetParam();
    const int total = c.expectedOff + 8192;
    const std::vector<float> timed = RenderHeldNote(c.renderedBeforeOff, c.held, total);
    const std::vector<float> atOnce = RenderHeldNote(c.expectedOff, 0, total);
    ASSERT_EQ(timed.size(), static_cast<std::size_t>(total));
    ASSERT_EQ(atOnce.size(), static_cast<std::size_t>(total));
    // The two differ from where one of them ends its note, and are the same before.
    const auto differs = std::mismatch(timed.begin(), timed.end(), atOnce.begin());
    EXPECT_EQ(differs.first, timed.end()) << "first difference at frame " << (differs.first - timed.begin());
    // And the note-off is audible: the note held longer sounds different.
    const std::vector<float> longer = RenderHeldNote(c.expectedOff + 512, 0, total);
    EXPECT_FALSE(std::equal(timed.begin(), timed.end(), longer.begin()));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldNotes,
                         testing::Values(HeldCase{"DueInALaterBlock", 2048, 5000, 4992},
                                         HeldCase{"DueInTheBlockAtHand", 4608, 4700, 4672},
                                         HeldCase{"AlreadyPastAppliesAtOnce", 4096, 1000, 4096},
                                         HeldCase{"OneSecond", 43520, 44100, 44096}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnnouncedCase {
    const char* name;
    int renderedBeforeOff;
    int held;
    int expectedOff;
};

void PrintTo(const AnnouncedCase& c, std::ostream* out)
{
    *out << c.name;
}

class AnnouncedLengths : public testing::TestWithParam<AnnouncedCase> {};

// A note announced to last 1000 ms ends after 44096 frames (the 64-frame step nearest 44100) even
// when its note-off comes after those frames are rendered; a note-off that comes earlier ends it
// as any note-off does.
TEST_P(AnnouncedLengths, NoteEndsAtItsAnnouncedLengthOrItsEarlierNoteOff)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const AnnouncedCase c = GetParam();
    const int total = 44096 + 8192;
    const std::vector<float> announced = RenderHeldNote(c.renderedBeforeOff, c.held, total, 1000);
    const std::vector<float> atOnce = RenderHeldNote(c.expectedOff, 0, total);
    ASSERT_EQ(announced.size(), static_cast<std::size_t>(total));
    ASSERT_EQ(atOnce.size(), static_cast<std::size_t>(total));
    const auto differs = std::mismatch(announced.begin(), announced.end(), atOnce.begin());
    EXPECT_EQ(differs.first, announced.end()) << "first difference at frame " << (differs.first - announced.begin());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnnouncedLengths,
                         testing::Values(AnnouncedCase{"NoteOffLate", 46080, 46080, 44096},
                                         AnnouncedCase{"NoteOffEarly", 40960, 43000, 43008}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- An output that stands still: nothing old replays, no note sounds on after its note-off ---

constexpr std::int32_t CHURCH_ORGAN = 19;
constexpr std::uint8_t C4 = 60;
constexpr std::uint8_t E4 = 64;

struct StallCase {
    const char* name;
    int presses;    // C4 and E4 in turn, sent while nothing renders, each held 20 ms, 20 ms apart
    bool endsHeld;  // E4 is pressed last and held through the stall, released 0.5 s after it
};

void PrintTo(const StallCase& c, std::ostream* out)
{
    *out << c.name;
}

class StalledOutput : public testing::TestWithParam<StallCase> {};

// Renders 0.1 s of the church organ's channel, then (nothing rendering) sends the presses, the held
// E4 if any, and lets a second pass; then renders 0.5 s, releases E4 and renders 2 s more. Returns
// the left channel rendered after the stall, or nothing when the soundfont did not load.
std::vector<double> RenderAfterStall(const StallCase& c, int presses)
{
    constexpr std::int64_t PRESS_NS = 20'000'000;
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    if (taps.WaitForSoundfont(20s) != State::Ready)
        return {};
    Recorder rec(taps, clock);
    out.ShortMsg(MidiMessage::ProgramChange(CHURCH_ORGAN));
    rec.Render(0.1);
    for (int i = 0; i < presses; ++i) {
        const std::uint8_t key = i % 2 ? E4 : C4;
        out.ShortMsg(MidiMessage::NoteOn(key));
        clock.ns += PRESS_NS;
        out.ShortMsg(MidiMessage::NoteOff(key));
        clock.ns += PRESS_NS;
    }
    if (c.endsHeld)
        out.ShortMsg(MidiMessage::NoteOn(E4));
    clock.ns += 1'000'000'000;
    const std::size_t resumed = rec.left.size();
    rec.Render(0.5);
    if (c.endsHeld)
        out.ShortMsg(MidiMessage::NoteOff(E4));
    rec.Render(2.0);
    out.Close();
    return {rec.left.begin() + static_cast<std::ptrdiff_t>(resumed), rec.left.end()};
}

// Once the output moves again it sounds exactly as if the presses made during the stall had never
// been: silent from the first block, or only the key still held, ending at its note-off.
TEST_P(StalledOutput, SoundsOnlyWhatIsStillHeld)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const StallCase c = GetParam();
    const std::vector<double> stalled = RenderAfterStall(c, c.presses);
    const std::vector<double> untouched = RenderAfterStall(c, 0);
    ASSERT_FALSE(stalled.empty());
    ASSERT_EQ(stalled.size(), untouched.size());
    // The same but for the synthesizer's noise floor (far below -100 dBFS).
    std::size_t differs = 0;
    while (differs < stalled.size() && std::abs(stalled[differs] - untouched[differs]) < 1e-5)
        ++differs;
    EXPECT_EQ(differs, stalled.size()) << "first difference " << differs << " frames after the stall";
    if (c.endsHeld)
        EXPECT_GT(audio::RmsDb(untouched, At(0.1), At(0.4)), -30.0) << "the held key sounds";
    else
        EXPECT_LT(audio::PeakDb(untouched, 0, untouched.size()), -120.0) << "silent from the first block";
}

INSTANTIATE_TEST_SUITE_P(Cases, StalledOutput,
                         testing::Values(StallCase{"FewPresses", 60, false}, StallCase{"FewPressesOneHeld", 60, true},
                                         // More messages than the queue to the audio thread holds.
                                         StallCase{"MorePressesThanTheQueueHolds", 150, false},
                                         StallCase{"MorePressesThanTheQueueHoldsOneHeld", 150, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A note-on taking the queue's last place, its note-off sent before anything renders: the note-off
// still comes after it, and no note is left sounding.
TEST_F(FluidSynthOutputTest, NoteOffAfterAFullQueueStillEndsItsNote)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), State::Ready);
    Recorder rec(taps, clock);
    out.ShortMsg(MidiMessage::ProgramChange(CHURCH_ORGAN));
    rec.Render(0.1);
    // Note-offs of a key not sounding change nothing but take their places.
    for (std::size_t i = 0; i + 1 < TimedMessageQueue::CAPACITY; ++i)
        out.ShortMsg(MidiMessage::NoteOff(C4));
    out.ShortMsg(MidiMessage::NoteOn(E4));
    out.ShortMsg(MidiMessage::NoteOff(E4));
    rec.Render(2.0);
    out.Close();
    EXPECT_LT(audio::MaxShortTermDb(rec.left, At(1.5), rec.left.size()), -60.0);
}

// --- Faults: the layer opens, sends do nothing, one line on stderr ---

struct FaultCase {
    const char* name;
    std::string soundfont;  // "<corrupt>": a damaged file made by the test
    bool systemSoundfonts;
    State state;
    std::vector<const char*> lineHas;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class Faults : public testing::TestWithParam<FaultCase> {};

std::string MakeCorruptSoundfont()
{
    const auto path =
        std::filesystem::temp_directory_path() / ("velmora-corrupt-" + std::to_string(::getpid()) + ".sf2");
    std::ofstream file(path, std::ios::binary);
    // A SoundFont's header (RIFF "sfbk") over a body FluidSynth cannot read.
    const char bytes[] = "RIFF\x10\0\0\0sfbkLIST garbage, not a soundfont at all";
    file.write(bytes, sizeof bytes - 1);
    return path.string();
}

TEST_P(Faults, OpensSilentlyAndSaysWhyInOneLine)
{
    const FaultCase c = GetParam();
    if (c.systemSoundfonts && !std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "needs the installed soundfont";
    if (c.soundfont.starts_with("/usr/share/") && !std::filesystem::exists(c.soundfont))
        GTEST_SKIP() << "needs " << c.soundfont << " (package fluid-soundfont-gs)";
    const std::string corrupt = MakeCorruptSoundfont();
    const std::string soundfont = c.soundfont == "<corrupt>" ? corrupt : c.soundfont;

    testing::internal::CaptureStderr();
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps, soundfont, c.systemSoundfonts));
    out.Open();
    EXPECT_EQ(taps.WaitForSoundfont(20s), c.state);
    Recorder rec(taps, clock);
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
    testing::Values(FaultCase{"Missing",
                              "/nonexistent/gm.sf2",
                              false,
                              State::Missing,
                              {"/nonexistent/gm.sf2", "not found", "fluid-soundfont-gm", "--soundfont"}},
                    FaultCase{
                        "NoneAtAll", "", false, State::Missing, {"no General MIDI soundfont", "fluid-soundfont-gm"}},
                    FaultCase{"Corrupt", "<corrupt>", false, State::Failed, {"could not be loaded", "--soundfont"}},
                    // A damaged file falls back to the installed soundfont as a missing one does.
                    FaultCase{"CorruptFallsBackToInstalled",
                              "<corrupt>",
                              true,
                              State::Ready,
                              {"could not be loaded", "using /usr/share/sounds/sf2/default-GM.sf2"}},
                    // A GS soundfont loads but holds only variation banks: no General MIDI program.
                    FaultCase{"NoGeneralMidiBankFallsBackToInstalled",
                              "/usr/share/sounds/sf2/FluidR3_GS.sf2",
                              true,
                              State::Ready,
                              {"FluidR3_GS.sf2 has no General MIDI instruments (no preset in bank 0)",
                               "using /usr/share/sounds/sf2/default-GM.sf2"}},
                    FaultCase{"MissingFallsBackToInstalled",
                              "/nonexistent/gm.sf2",
                              true,
                              State::Ready,
                              {"/nonexistent/gm.sf2", "not found", "using /usr/share/sounds/sf2/default-GM.sf2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FluidSynthOutputDriver, NoAudioOutputIsOneLineAndTheLayerStillWorks)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput::Options options = Offline(clock, taps, {}, false);
    // The test's environment points PulseAudio at a server that does not exist: the line names why
    // the stream failed.
    options.audioOutputs = {"pulseaudio", "no-such-driver"};
    testing::internal::CaptureStderr();
    FluidSynthOutput out(options);
    out.Open();
    EXPECT_EQ(taps.WaitForSoundfont(20s), State::Missing);
    EXPECT_EQ(taps.Playing(), "");
    NoteStart(out, 0, 60);
    out.PlayFeedback(SOUND_WRONG_ANSWER);
    NoteStop(out, 60);
    out.Close();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::size_t noAudio = err.find("no audio output (tried pulseaudio (Connection refused), no-such-driver)");
    EXPECT_NE(noAudio, std::string::npos) << err;
    EXPECT_EQ(CountLines(err), 2u) << err;  // that line, and the missing soundfont's
}

TEST(FluidSynthOutputDriver, UnopenedOrClosedOutputIgnoresEverything)
{
    TestClock clock;
    EngineTaps taps;
    FluidSynthOutput out(Offline(clock, taps));
    NoteStart(out, 0, 60);
    out.PreloadProgram(5);
    out.Close();
    out.Open();
    ASSERT_NE(taps.renderer, nullptr);
    out.Close();
    NoteStart(out, 0, 60);
    std::vector<float> l(64, 1.0f);
    std::vector<float> r(64, 1.0f);
    taps.Render(64, l.data(), r.data());
    EXPECT_EQ(l, std::vector<float>(64, 0.0f));
    out.Close();
    NoteStart(out, 0, 60);
}

}  // namespace
