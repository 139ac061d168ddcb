#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "InstrumentCatalogue.h"

namespace {

TEST(InstrumentCatalogue, HoldsOneDistinctNameForEachProgram)
{
    const auto& names = InstrumentCatalogue::Names();
    ASSERT_EQ(names.size(), 128u);
    std::set<std::u16string_view> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 128u);
    for (auto n : names)
        EXPECT_FALSE(n.empty());
    EXPECT_NE(distinct.count(InstrumentCatalogue::RANDOM_ENTRY), 1u);
}

struct NameCase {
    int program;
    std::u16string_view name;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << "program " << c.program;
}

class CatalogueNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(CatalogueNameTest, NamesAreExact)
{
    EXPECT_EQ(InstrumentCatalogue::Name(GetParam().program), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Ends_and_halfwidth, CatalogueNameTest,
    testing::Values(NameCase{0, u"生のグランドピアノ"}, NameCase{127, u"ガン・ショット（拳銃の発射音）"},
                    NameCase{4, u"電気・ピアノ（DX系）"}, NameCase{10, u"オルゴール（Music Box）"},
                    NameCase{64, u"ソプラノサックス（Ｂ♭３）"}, NameCase{83, u"シンセ・ソロ音色４（chiff）"},
                    NameCase{87, u"シンセ・ソロ音色８（ベース+リード）"},
                    NameCase{88, u"シンセ・多声音色１（new age）"}, NameCase{107, u"琴（１３弦の撥弦楽器）"},
                    NameCase{-1, u""}, NameCase{128, u""}),
    [](const auto& info) {
        const int program = info.param.program;
        return "Program" + std::string(program < 0 ? "Minus" : "") + std::to_string(std::abs(program));
    });

TEST(InstrumentCatalogue, ListIndicesMapToPrograms)
{
    using namespace InstrumentCatalogue;
    EXPECT_TRUE(QuestionListEntry(0).random);
    EXPECT_EQ(QuestionListEntry(1).program, 0);
    EXPECT_EQ(QuestionListEntry(128).program, 127);
    for (int none : {-1, 129}) {
        EXPECT_FALSE(QuestionListEntry(none).random);
        EXPECT_FALSE(QuestionListEntry(none).program.has_value());
    }
    EXPECT_EQ(ProgramOfKeyboardIndex(0), 0);
    EXPECT_EQ(ProgramOfKeyboardIndex(127), 127);
    EXPECT_FALSE(ProgramOfKeyboardIndex(-1).has_value());
    EXPECT_FALSE(ProgramOfKeyboardIndex(128).has_value());
}

}  // namespace
