#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedSounds.h"
#include "FeedbackPlayer.h"
#include "PcmSound.h"

namespace {

struct Block {
    std::vector<float> left;
    std::vector<float> right;
    bool playing;
};

Block Mix(FeedbackPlayer& player, int frames, float base = 0.0f)
{
    Block b{std::vector<float>(frames, base), std::vector<float>(frames, base), false};
    b.playing = player.MixInto(b.left.data(), b.right.data(), frames);
    return b;
}

PcmSound Sound(int id)
{
    return *PcmSound::FromWave(EmbeddedSound(id));
}

// Whether the block holds the sound's frames from `from` on, added to `base`.
testing::AssertionResult HoldsFrames(const Block& b, const PcmSound& sound, int from, float base = 0.0f)
{
    for (std::size_t i = 0; i < b.left.size(); ++i) {
        const int frame = from + static_cast<int>(i);
        const float l = frame < sound.Frames() ? sound.Sample(frame, 0) / 32768.0f : 0.0f;
        const float r = frame < sound.Frames() ? sound.Sample(frame, 1) / 32768.0f : 0.0f;
        if (b.left[i] != base + l || b.right[i] != base + r)
            return testing::AssertionFailure() << "differs at block frame " << i << " (sound frame " << frame << ")";
    }
    return testing::AssertionSuccess();
}

constexpr int BLOCK = 4410;

TEST(FeedbackPlayer, SilentUntilStarted)
{
    FeedbackPlayer player;
    const Block b = Mix(player, 256);
    EXPECT_FALSE(b.playing);
    EXPECT_EQ(b.left, std::vector<float>(256, 0.0f));
}

TEST(FeedbackPlayer, PlaysTheStoredSamplesAddedToTheStream)
{
    FeedbackPlayer player;
    const PcmSound chime = Sound(10000);
    ASSERT_TRUE(player.Start(10000));
    for (int from = 0; from < 4 * BLOCK; from += BLOCK) {
        const Block b = Mix(player, BLOCK, 0.25f);
        EXPECT_TRUE(b.playing);
        EXPECT_TRUE(HoldsFrames(b, chime, from, 0.25f));
    }
}

TEST(FeedbackPlayer, PlaysToTheEndThenStops)
{
    FeedbackPlayer player;
    const PcmSound buzzer = Sound(10001);
    player.Start(10001);
    int from = 0;
    for (; from + BLOCK < buzzer.Frames(); from += BLOCK)
        Mix(player, BLOCK);
    const Block last = Mix(player, BLOCK);
    EXPECT_TRUE(last.playing);
    EXPECT_TRUE(HoldsFrames(last, buzzer, from));  // the rest of the sound, then silence
    const Block after = Mix(player, BLOCK);
    EXPECT_FALSE(after.playing);
    EXPECT_EQ(after.left, std::vector<float>(BLOCK, 0.0f));
}

struct RestartCase {
    int first;
    int second;
};

void PrintTo(const RestartCase& c, std::ostream* out)
{
    *out << c.first << " then " << c.second;
}

class Restart : public testing::TestWithParam<RestartCase> {};

TEST_P(Restart, ANewStartCutsOffAndBeginsFromTheStart)
{
    FeedbackPlayer player;
    player.Start(GetParam().first);
    Mix(player, BLOCK);
    Mix(player, BLOCK);
    player.Start(GetParam().second);
    const Block b = Mix(player, 2 * BLOCK);
    EXPECT_TRUE(HoldsFrames(b, Sound(GetParam().second), 0));
}

INSTANTIATE_TEST_SUITE_P(Pairs, Restart,
                         testing::Values(RestartCase{10000, 10000}, RestartCase{10000, 10001},
                                         RestartCase{10001, 10000}, RestartCase{10001, 10001},
                                         RestartCase{10002, 10001}, RestartCase{10000, 10002}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "Then" + std::to_string(info.param.second);
                         });

TEST(FeedbackPlayer, UnknownSoundChangesNothing)
{
    FeedbackPlayer player;
    player.Start(10001);
    Mix(player, BLOCK);
    EXPECT_FALSE(player.Start(10003));
    EXPECT_FALSE(player.Start(0));
    EXPECT_TRUE(HoldsFrames(Mix(player, BLOCK), Sound(10001), BLOCK));
}

}  // namespace
