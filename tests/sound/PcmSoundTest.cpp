#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EmbeddedSounds.h"
#include "PcmSound.h"

namespace {

std::vector<std::uint8_t> Buzzer()
{
    const auto file = EmbeddedSound(10001);
    return {file.begin(), file.end()};
}

TEST(PcmSound, ReadsSamplesLittleEndianLeftFirst)
{
    std::vector<std::uint8_t> file = Buzzer();
    file[44] = 0x34;  // frame 0 left = 0x1234
    file[45] = 0x12;
    file[46] = 0xFE;  // frame 0 right = -2
    file[47] = 0xFF;
    const auto sound = PcmSound::FromWave(file);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->Sample(0, 0), 0x1234);
    EXPECT_EQ(sound->Sample(0, 1), -2);
}

struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

void PrintTo(const Damage& c, std::ostream* out)
{
    *out << c.what;
}

class Rejects : public testing::TestWithParam<Damage> {};

TEST_P(Rejects, AnythingButTheCanonicalFormat)
{
    std::vector<std::uint8_t> file = Buzzer();
    GetParam().apply(file);
    EXPECT_FALSE(PcmSound::FromWave(file).has_value()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Rejects,
    testing::Values(Damage{"Empty", [](auto& f) { f.clear(); }}, Damage{"HeaderOnlyCut", [](auto& f) { f.resize(40); }},
                    Damage{"TruncatedData", [](auto& f) { f.resize(f.size() - 4); }},
                    Damage{"NotRiff", [](auto& f) { f[0] = 'X'; }}, Damage{"NotWave", [](auto& f) { f[8] = 'X'; }},
                    Damage{"Mono", [](auto& f) { f[22] = 1; }}, Damage{"EightBits", [](auto& f) { f[34] = 8; }},
                    Damage{"At48kHz",
                           [](auto& f) {
                               f[24] = 0x80;
                               f[25] = 0xBB;
                           }},
                    Damage{"FloatFormat", [](auto& f) { f[20] = 3; }},
                    Damage{"ExtraChunkSize", [](auto& f) { f[16] = 18; }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
