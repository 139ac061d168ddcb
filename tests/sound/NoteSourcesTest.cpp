// Where the default soundfont's faulty cells are taken from, by the committed pitch table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NoteSources.h"
#include "PitchTable.h"

void PrintTo(const NoteSources::Source& s, std::ostream* out)
{
    *out << (s.soundfont == NoteSources::Soundfont::Main ? "main " : "second ") << int{s.program};
}

namespace {

using Soundfont = NoteSources::Soundfont;

struct SourceCase {
    const char* name;
    int program;
    int note;
    bool secondLoaded;
    NoteSources::Source expected;
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoteSourcesTest : public testing::TestWithParam<SourceCase> {};

TEST_P(NoteSourcesTest, TakesAFaultyCellFromTheSecondSoundfontElseItsFamily)
{
    const SourceCase& c = GetParam();
    EXPECT_EQ(NoteSources::FromPitchTable(c.secondLoaded).For(c.program, c.note), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, NoteSourcesTest,
    testing::Values(SourceCase{"PianoAsItIs", 0, 60, true, {Soundfont::Main, 0}},
                    SourceCase{"ContrabassLowAsItIs", 43, 48, true, {Soundfont::Main, 43}},
                    SourceCase{"ContrabassFromTheSecond", 43, 64, true, {Soundfont::Second, 43}},
                    SourceCase{"ContrabassWithoutTheSecondFromTheCello", 43, 64, false, {Soundfont::Main, 42}},
                    SourceCase{"DrawbarOrganFromTheReedOrgan", 16, 60, true, {Soundfont::Main, 20}},
                    SourceCase{"ShamisenOctaveUpFromTheSecond", 106, 67, true, {Soundfont::Second, 106}},
                    SourceCase{"ShamisenWithoutTheSecondFromTheBanjo", 106, 67, false, {Soundfont::Main, 105}},
                    SourceCase{"PitchlessSeashoreAsItIs", 122, 60, true, {Soundfont::Main, 122}},
                    SourceCase{"BreathNoisePitchedInTheSecond", 121, 60, true, {Soundfont::Second, 121}},
                    SourceCase{"OutsideTheSurveyAsItIs", 43, 90, true, {Soundfont::Main, 43}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cell taken from elsewhere is ok where it is taken from; every cell left faulty has no program
// in its family that is ok on the game's octave and on that note.
TEST(NoteSourcesTableTest, TakesOnlyOkCellsAndLeavesOnlyThoseWithoutOne)
{
    for (bool secondLoaded : {true, false}) {
        const NoteSources sources = NoteSources::FromPitchTable(secondLoaded);
        for (int program = 0; program < PitchTable::PROGRAMS; ++program) {
            for (int note = PitchTable::FIRST_NOTE; note <= PitchTable::LAST_NOTE; ++note) {
                const NoteSources::Source s = sources.For(program, note);
                const PitchTable::Soundfont font =
                    s.soundfont == Soundfont::Main ? PitchTable::Soundfont::Main : PitchTable::Soundfont::Second;
                const PitchClass kind = PitchTable::ClassOf(s.program, note, font);
                SCOPED_TRACE(testing::Message() << "program " << program << " note " << note);
                if (s != NoteSources::Source{Soundfont::Main, static_cast<std::uint8_t>(program)}) {
                    EXPECT_EQ(kind, PitchClass::Ok);
                    EXPECT_TRUE(secondLoaded || s.soundfont == Soundfont::Main);
                    EXPECT_EQ(s.program / 8, program / 8) << "another family";
                } else if (kind == PitchClass::Wrong || kind == PitchClass::Silent || kind == PitchClass::Off) {
                    for (int q = program / 8 * 8; q < program / 8 * 8 + 8 && !PitchTable::Pitchless(program); ++q)
                        EXPECT_FALSE(PitchTable::OkOnRange(q, 60, 72) && PitchTable::ClassOf(q, note) == PitchClass::Ok)
                            << "program " << q << " was ok";
                }
            }
        }
    }
}

TEST(NoteSourcesTableTest, AsItIsTakesEveryCellFromItself)
{
    const NoteSources sources;
    EXPECT_EQ(sources.For(43, 64), (NoteSources::Source{Soundfont::Main, 43}));
    EXPECT_FALSE(sources.Substitutes(16));
    EXPECT_TRUE(NoteSources::FromPitchTable(true).Substitutes(16));
    EXPECT_FALSE(NoteSources::FromPitchTable(true).Substitutes(0));
}

// The reader the trainer draws its instruments from.
TEST(PitchTableTest, ReadsTheCommittedTable)
{
    EXPECT_EQ(PitchTable::ClassOf(0, 60), PitchClass::Ok);
    EXPECT_EQ(PitchTable::ClassOf(43, 60), PitchClass::Silent);
    EXPECT_EQ(PitchTable::ClassOf(16, 60), PitchClass::Wrong);
    EXPECT_EQ(PitchTable::ClassOf(52, 62), PitchClass::Off);
    EXPECT_EQ(PitchTable::ClassOf(122, 60), PitchClass::Pitchless);
    EXPECT_EQ(PitchTable::ClassOf(43, 60, PitchTable::Soundfont::Second), PitchClass::Ok);
    EXPECT_TRUE(PitchTable::OkOnRange(0, 48, 83));
    EXPECT_FALSE(PitchTable::OkOnRange(43, 48, 83));
    EXPECT_TRUE(PitchTable::OkOnRange(43, 48, 57));
    const std::vector<int> ok = PitchTable::ProgramsOkOn(60, 72);
    EXPECT_NE(std::find(ok.begin(), ok.end(), 0), ok.end());
    EXPECT_EQ(std::find(ok.begin(), ok.end(), 43), ok.end());
    for (int program : {47, 55, 115, 119, 120, 121, 122, 123, 124, 125, 126, 127})
        EXPECT_TRUE(PitchTable::Pitchless(program)) << program;
    for (int program : {0, 16, 43, 113})
        EXPECT_FALSE(PitchTable::Pitchless(program)) << program;
}

}  // namespace
