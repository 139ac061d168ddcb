#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MidiDecode.h"
#include "SeqEventMessage.h"

namespace {

struct DecodeCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<MidiKeyEvent> key;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class MidiDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(MidiDecodeTest, OnlyNotesMakeKeyEvents)
{
    const DecodeCase& c = GetParam();
    const std::optional<MidiKeyEvent> key = DecodeMidiKey(c.bytes);
    ASSERT_EQ(key.has_value(), c.key.has_value());
    if (key) {
        EXPECT_EQ(key->note, c.key->note);
        EXPECT_EQ(key->velocity, c.key->velocity);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MidiDecodeTest,
    testing::Values(DecodeCase{"NoteOnChannel1", {0x90, 60, 100}, MidiKeyEvent{60, 100}},
                    DecodeCase{"NoteOnChannel16", {0x9F, 72, 1}, MidiKeyEvent{72, 1}},
                    DecodeCase{"NoteOnLoudest", {0x95, 0, 127}, MidiKeyEvent{0, 127}},
                    DecodeCase{"NoteOnHighestNote", {0x90, 127, 64}, MidiKeyEvent{127, 64}},
                    DecodeCase{"NoteOnVelocityZeroIsUp", {0x93, 64, 0}, MidiKeyEvent{64, 0}},
                    DecodeCase{"NoteOffIsUpWhateverItsVelocity", {0x8A, 61, 90}, MidiKeyEvent{61, 0}},
                    DecodeCase{"SustainPedal", {0xB0, 64, 127}, std::nullopt},
                    DecodeCase{"AllNotesOff", {0xB0, 123, 0}, std::nullopt},
                    DecodeCase{"PitchBend", {0xE0, 0x00, 0x60}, std::nullopt},
                    DecodeCase{"ProgramChange", {0xC0, 5}, std::nullopt},
                    DecodeCase{"PolyAftertouch", {0xA0, 60, 40}, std::nullopt},
                    DecodeCase{"ChannelAftertouch", {0xD0, 40}, std::nullopt},
                    DecodeCase{"Clock", {0xF8}, std::nullopt}, DecodeCase{"ActiveSensing", {0xFE}, std::nullopt},
                    DecodeCase{"SystemExclusive", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, std::nullopt},
                    // A later chunk of a long system exclusive message, which looks like a note without status.
                    DecodeCase{"SystemExclusiveChunk", {0x3C, 0x40, 0x10}, std::nullopt},
                    DecodeCase{"RunningStatusNote", {60, 100}, std::nullopt},
                    DecodeCase{"TruncatedNoteOn", {0x90, 60}, std::nullopt},
                    DecodeCase{"NoteOnWithStatusForData", {0x90, 0x90, 100}, std::nullopt},
                    DecodeCase{"Empty", {}, std::nullopt}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct SeqCase {
    const char* name;
    snd_seq_event_type_t type;
    std::uint8_t velocity;
    std::optional<MidiKeyEvent> key;
};

void PrintTo(const SeqCase& c, std::ostream* out)
{
    *out << c.name;
}

class SeqEventDecodeTest : public testing::TestWithParam<SeqCase> {};

// The sequencer's typed events go through the same decoding as JACK's bytes.
TEST_P(SeqEventDecodeTest, OnlyNotesMakeKeyEvents)
{
    const SeqCase& c = GetParam();
    snd_seq_event_t event{};
    event.type = c.type;
    event.data.note.channel = 9;
    event.data.note.note = 67;
    event.data.note.velocity = c.velocity;
    if (c.type == SND_SEQ_EVENT_CONTROLLER) {
        event.data.control.param = 64;
        event.data.control.value = 127;
    }
    const std::optional<MidiKeyEvent> key = DecodeMidiKey(SeqEventMessage(event).Bytes());
    ASSERT_EQ(key.has_value(), c.key.has_value());
    if (key) {
        EXPECT_EQ(key->note, c.key->note);
        EXPECT_EQ(key->velocity, c.key->velocity);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, SeqEventDecodeTest,
                         testing::Values(SeqCase{"NoteOn", SND_SEQ_EVENT_NOTEON, 80, MidiKeyEvent{67, 80}},
                                         SeqCase{"NoteOnVelocityZeroIsUp", SND_SEQ_EVENT_NOTEON, 0,
                                                 MidiKeyEvent{67, 0}},
                                         SeqCase{"NoteOff", SND_SEQ_EVENT_NOTEOFF, 80, MidiKeyEvent{67, 0}},
                                         SeqCase{"SustainPedal", SND_SEQ_EVENT_CONTROLLER, 80, std::nullopt},
                                         SeqCase{"PitchBend", SND_SEQ_EVENT_PITCHBEND, 80, std::nullopt},
                                         SeqCase{"ProgramChange", SND_SEQ_EVENT_PGMCHANGE, 80, std::nullopt},
                                         SeqCase{"Aftertouch", SND_SEQ_EVENT_KEYPRESS, 80, std::nullopt},
                                         SeqCase{"Clock", SND_SEQ_EVENT_CLOCK, 80, std::nullopt},
                                         SeqCase{"PortStart", SND_SEQ_EVENT_PORT_START, 80, std::nullopt}),
                         [](const testing::TestParamInfo<SeqCase>& info) { return info.param.name; });

}  // namespace
