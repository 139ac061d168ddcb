// The programs kept ready on their own: which are wanted, and what to load where.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReadyPrograms.h"

namespace {

using Load = ReadyPrograms::Load;

struct ReadyCase {
    const char* name;
    std::vector<int> usedAndLoaded;  // used, then everything planned loaded
    std::vector<int> usedThen;
    bool lastUseChanged;
    std::vector<int> wanted;
    std::vector<Load> plan;
};

void PrintTo(const ReadyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThreeSlots : public testing::TestWithParam<ReadyCase> {};

TEST_P(ThreeSlots, KeepTheMostRecentProgramsReplacingOnlyThoseNoLongerWanted)
{
    const ReadyCase c = GetParam();
    ReadyPrograms ready(3);
    for (int program : c.usedAndLoaded)
        ready.Use(program);
    for (const Load& load : ready.Plan())
        ready.Loaded(load);
    bool changed = false;
    for (int program : c.usedThen)
        changed = ready.Use(program);
    EXPECT_EQ(changed, c.lastUseChanged);
    EXPECT_EQ(ready.Wanted(), c.wanted);
    const std::vector<Load> plan = ready.Plan();
    ASSERT_EQ(plan.size(), c.plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].slot, c.plan[i].slot) << "load " << i;
        EXPECT_EQ(plan[i].program, c.plan[i].program) << "load " << i;
        EXPECT_EQ(plan[i].replaced, c.plan[i].replaced) << "load " << i;
    }
    EXPECT_EQ(ready.AllLoaded(), plan.empty());
    for (const Load& load : plan)
        ready.Loaded(load);
    EXPECT_TRUE(ready.AllLoaded());
    std::vector<int> wanted = c.wanted;
    std::sort(wanted.begin(), wanted.end());
    const std::vector<int> loaded = ready.LoadedPrograms();
    EXPECT_TRUE(std::includes(loaded.begin(), loaded.end(), wanted.begin(), wanted.end()));
}

INSTANTIATE_TEST_SUITE_P(
    ReadyPrograms, ThreeSlots,
    testing::Values(ReadyCase{"NothingUsed", {}, {}, false, {}, {}},
                    ReadyCase{"MostRecentGetsTheFirstFreeSlot", {}, {5, 7}, true, {7, 5}, {{0, 7}, {1, 5}}},
                    ReadyCase{"UsedAgainMovesToTheFront", {}, {1, 2, 1}, true, {1, 2}, {{0, 1}, {1, 2}}},
                    ReadyCase{"LeastRecentDropsOut", {}, {1, 2, 3, 4}, true, {4, 3, 2}, {{0, 4}, {1, 3}, {2, 2}}},
                    ReadyCase{"ReplacesTheProgramNoLongerWanted", {1, 2, 3}, {4}, true, {4, 3, 2}, {{2, 4, 1}}},
                    ReadyCase{"WantedAndLoadedNothingToLoad", {1, 2, 3}, {2}, true, {2, 3, 1}, {}},
                    ReadyCase{"MostRecentUsedAgainChangesNothing", {1, 2}, {2}, false, {2, 1}, {}},
                    ReadyCase{"BackAfterDroppingOutLoadsAgain", {1, 2, 3, 4}, {1}, true, {1, 4, 3}, {{2, 1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadyPrograms, LoadedProgramsInAscendingOrder)
{
    ReadyPrograms ready(3);
    EXPECT_TRUE(ready.LoadedPrograms().empty());
    ready.Loaded({0, 40});
    ready.Loaded({2, 19});
    EXPECT_EQ(ready.LoadedPrograms(), (std::vector<int>{19, 40}));
}

}  // namespace
