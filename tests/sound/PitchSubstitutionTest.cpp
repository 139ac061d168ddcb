// The notes the default soundfont sounds wrong or not at all, rendered through the engine as Play
// sends them, come from the source the pitch table chose (that they then sound the note asked, the
// pitch survey's test measures); a soundfont named with --soundfont plays as it is; a missing second
// soundfont is said in one line and the family stands in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fluidsynth.h>

#include "AudioAnalysis.h"
#include "EngineTaps.h"
#include "FluidSynthOutput.h"
#include "MidiNotes.h"

namespace {

using namespace std::chrono_literals;
constexpr NoteSources::Soundfont Main = NoteSources::Soundfont::Main;
constexpr NoteSources::Soundfont Second = NoteSources::Soundfont::Second;

constexpr const char* DEFAULT_SF2 = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr int BLOCK = 128;

enum class Setup { Default, Given, SecondMissing };

struct SubstitutionCase {
    const char* name;
    Setup setup;
    int program;
    int note;
    NoteSources::Source source;  // where the note is taken from
    const char* said;
};

void PrintTo(const SubstitutionCase& c, std::ostream* out)
{
    *out << c.name;
}

class PitchSubstitution : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(PitchSubstitution, SoundsTheNoteAsked)
{
    if (!std::filesystem::exists(DEFAULT_SF2) || !std::filesystem::exists(Synthesizer::SECOND_SOUNDFONT))
        GTEST_SKIP() << "needs fluid-soundfont-gm and timgm6mb-soundfont";
    const SubstitutionCase& c = GetParam();
    std::int64_t clockNs = 0;
    EngineTaps taps;
    FluidSynthOutput::Options options;
    if (c.setup == Setup::Given)
        options.soundfont = DEFAULT_SF2;
    if (c.setup == Setup::SecondMissing)
        options.secondSoundfont = "/nonexistent/TimGM6mb.sf2";
    options.clock = [&clockNs] { return clockNs; };
    FluidSynthOutput out(taps.Offline(options));
    testing::internal::CaptureStderr();
    out.Open();
    ASSERT_EQ(taps.WaitForSoundfont(20s), Synthesizer::SoundfontState::Ready);
    out.PreloadProgram(c.program);
    taps.WaitForWarmPrograms(10s);

    std::vector<float> l(BLOCK);
    std::vector<float> r(BLOCK);
    std::vector<double> played;
    TimedNote(out, c.program, static_cast<std::uint8_t>(c.note), [&](int ms) {
        for (int done = 0; done < ms * 44100 / 1000; done += BLOCK) {
            taps.Render(BLOCK, l.data(), r.data());
            clockNs += std::int64_t{BLOCK} * 1'000'000'000 / 44100;
            played.insert(played.end(), l.begin(), l.end());
        }
    });
    int soundfontId = -1;
    int bank = -1;
    int preset = -1;
    ASSERT_EQ(fluid_synth_get_program(taps.synth->Synth(), 0, &soundfontId, &bank, &preset), FLUID_OK);
    EXPECT_EQ(soundfontId, taps.synth->SoundfontId(c.source.soundfont));
    EXPECT_EQ(preset, c.source.program);
    out.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_GT(audio::MaxShortTermDb(played, 0, played.size()), -30.0);
}

const std::string SECOND_MISSING =
    "velmora: the second soundfont /nonexistent/TimGM6mb.sf2 is missing, a few instruments play their faulty notes "
    "from their nearest relative instead: install timgm6mb-soundfont\n";

INSTANTIATE_TEST_SUITE_P(
    Cells, PitchSubstitution,
    testing::Values(
        SubstitutionCase{"Contrabass", Setup::Default, 43, 64, {Second, 43}, ""},
        SubstitutionCase{"ContrabassLow", Setup::Default, 43, 48, {Main, 43}, ""},
        SubstitutionCase{"DrawbarOrgan", Setup::Default, 16, 60, {Main, 20}, ""},
        SubstitutionCase{"Shamisen", Setup::Default, 106, 66, {Second, 106}, ""},
        SubstitutionCase{"Piano", Setup::Default, 0, 64, {Main, 0}, ""},
        SubstitutionCase{"GivenDrawbarOrganAsItIs", Setup::Given, 16, 60, {Main, 16}, ""},
        SubstitutionCase{"GivenShamisenAsItIs", Setup::Given, 106, 66, {Main, 106}, ""},
        SubstitutionCase{
            "ContrabassWithoutTheSecond", Setup::SecondMissing, 43, 64, {Main, 42}, SECOND_MISSING.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
