#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MidiNotes.h"
#include "ShortMessage.h"

namespace {

struct PackedCase {
    int program;
    int note;
    std::uint32_t programChange;
    std::uint32_t noteOn;
    std::uint32_t noteOff;
};

void PrintTo(const PackedCase& c, std::ostream* out)
{
    *out << "program " << c.program << " note " << c.note;
}

class PackedValues : public testing::TestWithParam<PackedCase> {};

TEST_P(PackedValues, PacksAsTheTableSays)
{
    const PackedCase c = GetParam();
    EXPECT_EQ(MidiMessage::ProgramChange(c.program), c.programChange);
    EXPECT_EQ(MidiMessage::NoteOn(static_cast<std::uint8_t>(c.note)), c.noteOn);
    EXPECT_EQ(MidiMessage::NoteOff(static_cast<std::uint8_t>(c.note)), c.noteOff);
}

TEST_P(PackedValues, DecodesBackToWhatADeviceReceives)
{
    const PackedCase c = GetParam();
    using K = ShortMessage::Kind;
    EXPECT_EQ(ShortMessage::Decode(c.programChange), (ShortMessage{K::ProgramChange, 0, c.program, 0}));
    EXPECT_EQ(ShortMessage::Decode(c.noteOn), (ShortMessage{K::NoteOn, 0, c.note, 127}));
    EXPECT_EQ(ShortMessage::Decode(c.noteOff), (ShortMessage{K::NoteOff, 0, c.note, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackedValues,
    testing::Values(PackedCase{40, 64, 0x28C0, 0x7F4090, 0x4090}, PackedCase{0, 0, 0x00C0, 0x7F0090, 0x0090},
                    PackedCase{127, 127, 0x7FC0, 0x7F7F90, 0x7F90}, PackedCase{0, 60, 0x00C0, 0x7F3C90, 0x3C90},
                    PackedCase{127, 72, 0x7FC0, 0x7F4890, 0x4890}),
    [](const auto& info) {
        return "Program" + std::to_string(info.param.program) + "Note" + std::to_string(info.param.note);
    });

struct DecodeCase {
    std::uint32_t packed;
    ShortMessage expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << "0x" << std::hex << c.packed << std::dec;
}

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, ReadsStatusChannelAndDataBytes)
{
    EXPECT_EQ(ShortMessage::Decode(GetParam().packed), GetParam().expected);
}

// Packing is Decode's inverse for the kinds the game sends, on any channel; the others pack as 0.
TEST_P(Decoding, PacksBackToTheSameMessage)
{
    const ShortMessage m = GetParam().expected;
    if (m.kind == ShortMessage::Kind::Other)
        EXPECT_EQ(m.Packed(), 0u);
    else
        EXPECT_EQ(ShortMessage::Decode(m.Packed()), m);
}

using K = ShortMessage::Kind;
INSTANTIATE_TEST_SUITE_P(Messages, Decoding,
                         testing::Values(DecodeCase{0x405A93, {K::NoteOn, 3, 0x5A, 0x40}},  // channel 4
                                         DecodeCase{0x7F3C80, {K::NoteOff, 0, 0x3C, 0}},    // explicit note off
                                         DecodeCase{0x05CF, {K::ProgramChange, 15, 5, 0}},  // channel 16
                                         DecodeCase{0x7F07B0, {K::Other, 0, 7, 0x7F}},      // control change: ignored
                                         DecodeCase{0x2000E0, {K::Other, 0, 0, 0x20}},      // pitch bend: ignored
                                         DecodeCase{0x0000F8, {K::Other, 8, 0, 0}},         // clock: ignored
                                         DecodeCase{0xAB7F4090, {K::NoteOn, 0, 0x40, 0x7F}}),  // bits 24-31 ignored
                         [](const auto& info) {
                             std::ostringstream name;
                             name << "Packed" << std::uppercase << std::hex << info.param.packed;
                             return name.str();
                         });

}  // namespace
