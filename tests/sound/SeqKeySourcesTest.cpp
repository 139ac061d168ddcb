#include <gtest/gtest.h>

#include <vector>

#include "SeqKeySources.h"

static bool operator==(const MidiKeyEvent& a, const MidiKeyEvent& b)
{
    return a.note == b.note && a.velocity == b.velocity;
}

static void PrintTo(const MidiKeyEvent& e, std::ostream* out)
{
    *out << int(e.note) << '/' << int(e.velocity);
}

namespace {

constexpr snd_seq_addr_t OWN{128, 0};

snd_seq_event_t Note(snd_seq_addr_t source, unsigned char note, unsigned char velocity)
{
    snd_seq_event_t event{};
    event.type = SND_SEQ_EVENT_NOTEON;
    event.source = source;
    event.data.note.note = note;
    event.data.note.velocity = velocity;
    return event;
}

snd_seq_event_t Leaving(snd_seq_event_type_t type, snd_seq_addr_t address, snd_seq_addr_t dest = OWN)
{
    snd_seq_event_t event{};
    event.type = type;
    event.source = {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};
    if (type == SND_SEQ_EVENT_PORT_UNSUBSCRIBED) {
        event.data.connect.sender = address;
        event.data.connect.dest = dest;
    } else {
        event.data.addr = address;
    }
    return event;
}

struct LeaveCase {
    const char* name;
    snd_seq_event_t event;
    // The keys released, in order.
    std::vector<MidiKeyEvent> released;
};

void PrintTo(const LeaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class SeqKeySourcesTest : public testing::TestWithParam<LeaveCase> {};

// Three sources hold keys: 20:0 holds 60 and 62 (64 went up), 20:1 holds 70, 24:0 holds 72.
TEST_P(SeqKeySourcesTest, SourceLeavingReleasesItsKeysOnly)
{
    MidiKeyQueue queue;
    SeqKeySources sources(queue, OWN);
    for (const snd_seq_event_t& e : {Note({20, 0}, 60, 100), Note({20, 0}, 62, 90), Note({20, 0}, 64, 80),
                                     Note({20, 1}, 70, 70), Note({24, 0}, 72, 60), Note({20, 0}, 64, 0)})
        sources.Handle(e);
    queue.Take([](const MidiKeyEvent&) {});

    const LeaveCase& c = GetParam();
    EXPECT_EQ(sources.Handle(c.event), !c.released.empty());
    std::vector<MidiKeyEvent> taken;
    queue.Take([&](const MidiKeyEvent& e) { taken.push_back(e); });
    EXPECT_EQ(taken, c.released);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SeqKeySourcesTest,
    testing::Values(LeaveCase{"PortExit", Leaving(SND_SEQ_EVENT_PORT_EXIT, {20, 0}), {{60, 0}, {62, 0}}},
                    LeaveCase{"ClientExit", Leaving(SND_SEQ_EVENT_CLIENT_EXIT, {20, 0}), {{60, 0}, {62, 0}, {70, 0}}},
                    LeaveCase{"Unsubscribed", Leaving(SND_SEQ_EVENT_PORT_UNSUBSCRIBED, {24, 0}), {{72, 0}}},
                    LeaveCase{
                        "UnsubscribedFromAnotherPort", Leaving(SND_SEQ_EVENT_PORT_UNSUBSCRIBED, {24, 0}, {129, 0}), {}},
                    LeaveCase{"UnknownPortExit", Leaving(SND_SEQ_EVENT_PORT_EXIT, {30, 0}), {}},
                    LeaveCase{"SustainPedal", Leaving(SND_SEQ_EVENT_CONTROLLER, {20, 0}), {}}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// A key held through two sources is one key to the game: it goes up when the last of them leaves,
// and a source that leaves never ends what another still holds.
TEST(SeqKeySources, KeyHeldThroughAnotherSourceGoesOnUntilThatOneLeaves)
{
    MidiKeyQueue queue;
    SeqKeySources sources(queue, OWN);
    for (const snd_seq_event_t& e : {Note({20, 0}, 60, 100), Note({20, 0}, 62, 90), Note({24, 0}, 60, 80)})
        sources.Handle(e);
    queue.Take([](const MidiKeyEvent&) {});
    std::vector<MidiKeyEvent> taken;
    const auto take = [&] {
        taken.clear();
        queue.Take([&](const MidiKeyEvent& e) { taken.push_back(e); });
        return taken;
    };

    EXPECT_TRUE(sources.Handle(Leaving(SND_SEQ_EVENT_PORT_EXIT, {20, 0})));
    EXPECT_EQ(take(), (std::vector<MidiKeyEvent>{{62, 0}}));
    EXPECT_TRUE(sources.Handle(Leaving(SND_SEQ_EVENT_CLIENT_EXIT, {24, 0})));
    EXPECT_EQ(take(), (std::vector<MidiKeyEvent>{{60, 0}}));
}

}  // namespace
