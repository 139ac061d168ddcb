// Where the soundfont's samples are read: the engine reads its soundfont through file callbacks
// that count each read by the thread making it. Rendered offline, the test's own thread is the
// audio side (and the control side); the engine's worker is the other.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioAnalysis.h"
#include "EngineTaps.h"
#include "FluidSynthOutput.h"
#include "MidiNotes.h"

namespace {

using namespace std::chrono_literals;

// The file callbacks carry no context of their own: what they count lives here.
std::atomic<std::thread::id> g_renderer;
std::atomic<int> g_readsOnRenderer{0};
std::atomic<int> g_readsElsewhere{0};
// While set, the worker's reads wait: its loading takes as long as the test wants.
std::atomic<bool> g_workerHeld{false};

FILE* File(void* handle)
{
    return static_cast<FILE*>(handle);
}

void* Open(const char* path)
{
    return std::fopen(path, "rb");
}

int Read(void* buffer, long long count, void* handle)
{
    const bool onRenderer = std::this_thread::get_id() == g_renderer.load();
    while (!onRenderer && g_workerHeld)
        std::this_thread::sleep_for(1ms);
    ++(onRenderer ? g_readsOnRenderer : g_readsElsewhere);
    return count == 0 || std::fread(buffer, static_cast<std::size_t>(count), 1, File(handle)) == 1 ? 0 : -1;
}

int Seek(void* handle, long long offset, int origin)
{
    return fseeko(File(handle), offset, origin) == 0 ? 0 : -1;
}

long long Tell(void* handle)
{
    return ftello(File(handle));
}

int Close(void* handle)
{
    return std::fclose(File(handle)) == 0 ? 0 : -1;
}

struct LoadingCase {
    const char* name;
    std::vector<int> preloaded;
    std::vector<int> played;  // in turn on the game's channel, one note each
};

void PrintTo(const LoadingCase& c, std::ostream* out)
{
    *out << c.name;
}

class SampleLoading : public testing::TestWithParam<LoadingCase> {};

// Programs are loaded by the worker, those kept ready ahead and any other before its program change
// is taken: changing the game's channel among them and playing their notes reads nothing on the
// audio side.
TEST_P(SampleLoading, ProgramsPlayWithoutReadingOnTheAudioSide)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const LoadingCase c = GetParam();
    g_renderer = std::this_thread::get_id();
    g_readsOnRenderer = 0;
    g_readsElsewhere = 0;
    std::int64_t clockNs = 0;
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Offline();
    options.clock = [&clockNs] { return clockNs; };
    options.soundfontFile = {&Open, &Read, &Seek, &Tell, &Close};
    FluidSynthOutput out(options);
    out.Open();
    for (int program : c.preloaded)
        out.PreloadProgram(program);
    ASSERT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    taps.WaitForWarmPrograms(10s);
    const int readsWhileLoading = g_readsElsewhere;
    EXPECT_GT(readsWhileLoading, 0) << "the soundfont was not read through the callbacks";

    constexpr int BLOCK = 128;
    std::vector<float> l(BLOCK);
    std::vector<float> r(BLOCK);
    std::vector<double> played;
    const auto render = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            taps.Render(BLOCK, l.data(), r.data());
            clockNs += std::int64_t{BLOCK} * 1'000'000'000 / 44100;
            played.insert(played.end(), l.begin(), l.end());
        }
    };
    for (int program : c.played) {
        out.ShortMsg(MidiMessage::ProgramChange(program));
        out.ShortMsg(MidiMessage::NoteOn(72));
        render(40);
        out.ShortMsg(MidiMessage::NoteOff(72));
        render(10);
    }
    out.Close();
    EXPECT_EQ(g_readsOnRenderer, 0);
    EXPECT_GT(audio::RmsDb(played, 0, played.size()), -40.0) << "the notes sounded";
}

// Closing frees the synthesizer and the samples it held: opened again, the output loads its
// programs anew rather than take them for loaded.
TEST(SampleLoadingTest, AReopenedOutputLoadsItsProgramsAnew)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    g_renderer = std::this_thread::get_id();
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Offline();
    options.clock = [] { return std::int64_t{0}; };
    options.soundfontFile = {&Open, &Read, &Seek, &Tell, &Close};
    FluidSynthOutput out(options);
    out.Open();
    out.PreloadProgram(73);
    ASSERT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    ASSERT_EQ(taps.WaitForWarmPrograms(10s), std::vector<int>{73});
    out.Close();

    g_readsOnRenderer = 0;
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    EXPECT_EQ(taps.WaitForWarmPrograms(10s), std::vector<int>{});
    out.ShortMsg(MidiMessage::ProgramChange(73));
    out.ShortMsg(MidiMessage::NoteOn(72));
    std::vector<float> l(128);
    std::vector<float> r(128);
    for (int i = 0; i < 20; ++i)
        taps.Render(128, l.data(), r.data());
    out.ShortMsg(MidiMessage::NoteOff(72));
    out.Close();
    EXPECT_EQ(g_readsOnRenderer, 0);
}

// A program change to a program not loaded yet returns at once; its note waits in the queue, the
// audio side rendering silence and reading nothing, until the worker has loaded the program.
TEST(SampleLoadingTest, ANoteWaitsInTheQueueForItsProgramsSamples)
{
    if (!std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2"))
        GTEST_SKIP() << "no General MIDI soundfont installed";
    g_renderer = std::this_thread::get_id();
    g_readsOnRenderer = 0;
    std::int64_t clockNs = 0;
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Offline();
    options.clock = [&clockNs] { return clockNs; };
    options.soundfontFile = {&Open, &Read, &Seek, &Tell, &Close};
    FluidSynthOutput out(options);
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    std::vector<float> l(128);
    std::vector<float> r(128);
    std::vector<double> played;
    const auto render = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            taps.RenderNow(128, l.data(), r.data());
            clockNs += std::int64_t{128} * 1'000'000'000 / 44100;
            played.insert(played.end(), l.begin(), l.end());
        }
    };

    g_workerHeld = true;
    out.ShortMsg(MidiMessage::ProgramChange(19));
    out.ShortMsg(MidiMessage::NoteOn(72));
    render(20);
    const double whileLoading = audio::MaxShortTermDb(played, 0, played.size());
    g_workerHeld = false;
    ASSERT_TRUE(WaitUntil([&] { return taps.synth->Pinned(19); }, 10s));
    const std::size_t loaded = played.size();
    render(20);
    out.ShortMsg(MidiMessage::NoteOff(72));
    out.Close();
    EXPECT_LT(whileLoading, -90.0) << "the note sounded before its program was loaded";
    EXPECT_GT(audio::RmsDb(played, loaded, played.size()), -40.0) << "the note did not sound once it was";
    EXPECT_EQ(g_readsOnRenderer, 0);
}

INSTANTIATE_TEST_SUITE_P(Sound, SampleLoading,
                         testing::Values(LoadingCase{"OneProgram", {73}, {73}},
                                         LoadingCase{"ThreeProgramsInTurn", {73, 0, 56}, {73, 0, 56, 0, 73}},
                                         LoadingCase{"TheLeastRecentDroppedOut", {40, 73, 0, 56}, {56, 0, 73}},
                                         // Their C5 comes from the second soundfont (43) and from
                                         // another program (16 from 20), pinned with them.
                                         LoadingCase{"NotesFromElsewhere", {43, 16}, {43, 16, 43}},
                                         // Named by no hint: its note waits for the worker to load it.
                                         LoadingCase{"NotNamedAhead", {}, {19}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
