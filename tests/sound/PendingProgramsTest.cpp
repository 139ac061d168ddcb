#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "PendingPrograms.h"

namespace {

struct PendingCase {
    const char* name;
    std::vector<std::uint32_t> sent;
    std::vector<std::uint32_t> handedOn;
};

void PrintTo(const PendingCase& c, std::ostream* out)
{
    *out << c.name;
}

class PendingProgramsTest : public testing::TestWithParam<PendingCase> {};

TEST_P(PendingProgramsTest, HandsOnEachChannelsLastProgramChangeOnce)
{
    PendingPrograms pending;
    for (const std::uint32_t message : GetParam().sent)
        pending.Keep(ShortMessage::Decode(message));
    std::vector<std::uint32_t> handed;
    pending.HandOn([&](const ShortMessage& m) { handed.push_back(m.Packed()); });
    EXPECT_EQ(handed, GetParam().handedOn);
    handed.clear();
    pending.HandOn([&](const ShortMessage& m) { handed.push_back(m.Packed()); });
    EXPECT_TRUE(handed.empty()) << "handed on a second time";
}

INSTANTIATE_TEST_SUITE_P(Messages, PendingProgramsTest,
                         testing::Values(PendingCase{"Nothing", {}, {}},
                                         PendingCase{"NotesAreNotKept", {0x7F3C90, 0x3C90, 0x7F3C80}, {}},
                                         PendingCase{"TheLastOfAChannelWins", {0x0CC0, 0x7F3C90, 0x13C0}, {0x13C0}},
                                         PendingCase{"ByChannel", {0x05CF, 0x28C3, 0x00C0}, {0x00C0, 0x28C3, 0x05CF}},
                                         PendingCase{"ProgramZeroIsKept", {0x00C9}, {0x00C9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PendingPrograms, ClearForgetsWhatWasKept)
{
    PendingPrograms pending;
    pending.Keep(ShortMessage::Decode(0x28C0));
    pending.Clear();
    int handed = 0;
    pending.HandOn([&](const ShortMessage&) { ++handed; });
    EXPECT_EQ(handed, 0);
}

}  // namespace
