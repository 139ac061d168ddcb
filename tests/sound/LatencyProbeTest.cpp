// The latency probe: records driven by hand-made blocks and a hand-set clock, the file format and the
// record limit.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LatencyProbe.h"

namespace {

using Record = LatencyProbe::Record;
constexpr std::int64_t NONE = LatencyProbe::NONE;

std::int64_t g_now = 0;

std::int64_t FakeNow()
{
    return g_now;
}

// The audio thread's side: one block of `frames` frames whose loudest sample is `peak`.
void Block(LatencyProbe& probe, std::int64_t at, float peak, std::int64_t reportedUs = NONE)
{
    std::vector<float> left(64, 0.0f);
    std::vector<float> right(64, 0.0f);
    right[17] = -peak;
    probe.BlockStarting();
    g_now = at;
    probe.BlockDone(left.data(), right.data(), 64, reportedUs);
}

// The control thread's side of a held key, as the pointer's event filter and the output send it.
void Press(LatencyProbe& probe, std::int64_t at, int program, int key)
{
    g_now = at;
    probe.PointerPressed();
    g_now = at + 5;
    probe.ProgramSent(program);
    probe.SynthesizerTook();
    g_now = at + 10;
    probe.NoteOnSending(key);
    probe.SynthesizerTook();
    probe.PointerEventHandled();
}

void Release(LatencyProbe& probe, std::int64_t at, int key)
{
    g_now = at;
    probe.PointerReleased();
    g_now = at + 10;
    probe.NoteOffSending(key);
    probe.SynthesizerTook();
    probe.PointerEventHandled();
}

std::string Text(const LatencyProbe& probe)
{
    std::ostringstream out;
    probe.Write(out);
    return out.str();
}

TEST(LatencyProbe, HeldKeyFromPressToQuiet)
{
    LatencyProbe probe(8, &FakeNow);
    Block(probe, 50, 0.0f);
    Press(probe, 100, 40, 64);
    Block(probe, 120, 0.0f, 8300);  // the note's first block: still silent (slow attack)
    Block(probe, 130, 0.4f, 8400);
    Block(probe, 140, 0.5f);
    Release(probe, 200, 64);
    Block(probe, 220, 0.3f);    // the release has begun
    Block(probe, 230, 0.002f);  // -54 dBFS: still sounding
    Block(probe, 240, 0.0009f);
    Block(probe, 250, 0.0f);

    const std::vector<Record> records = probe.Records();
    ASSERT_EQ(records.size(), 1u);
    const Record& r = records[0];
    EXPECT_EQ(r.key, 64);
    EXPECT_EQ(r.program, 40);
    EXPECT_EQ(r.press, 100);
    EXPECT_EQ(r.on, 110);
    EXPECT_EQ(r.start, 120);
    EXPECT_EQ(r.first, 130);
    EXPECT_EQ(r.reportedUs, 8300);
    EXPECT_EQ(r.release, 200);
    EXPECT_EQ(r.offSent, 210);
    EXPECT_EQ(r.off, 220);
    EXPECT_EQ(r.quiet, 240);
}

// A block whose rendering began before the synthesizer took the message does not hold it, even
// when it leaves the callback after the message was sent.
TEST(LatencyProbe, BlockBegunBeforeAMessageIsNotCountedForIt)
{
    LatencyProbe probe(8, &FakeNow);
    std::vector<float> sound(64, 0.1f);
    probe.BlockStarting();
    Press(probe, 100, 0, 60);
    g_now = 115;
    probe.BlockDone(sound.data(), sound.data(), 64, NONE);
    Block(probe, 125, 0.5f);
    probe.BlockStarting();
    Release(probe, 200, 60);
    g_now = 215;
    probe.BlockDone(sound.data(), sound.data(), 64, NONE);
    Block(probe, 225, 0.0f);

    const Record r = probe.Records().at(0);
    EXPECT_EQ(r.start, 125);
    EXPECT_EQ(r.first, 125);
    EXPECT_EQ(r.off, 225);
    EXPECT_EQ(r.quiet, 225);
}

TEST(LatencyProbe, RingingTailIsNotTakenForTheNextNote)
{
    LatencyProbe probe(8, &FakeNow);
    Press(probe, 100, 0, 60);
    Block(probe, 120, 0.5f);
    Release(probe, 200, 60);
    Block(probe, 220, 0.25f);
    Press(probe, 300, 0, 62);
    Block(probe, 320, 0.4f);  // tail plus the new note's start: less than twice the tail's peak
    Block(probe, 330, 0.6f);

    const std::vector<Record> records = probe.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].quiet, NONE) << "the next note started before the first fell quiet";
    EXPECT_EQ(records[1].start, 320);
    EXPECT_EQ(records[1].first, 330);
}

// The question's timed note: no pointer events, and a note-off for another key changes nothing.
TEST(LatencyProbe, NoteWithoutPointerEvents)
{
    LatencyProbe probe(8, &FakeNow);
    g_now = 10;
    probe.NoteOnSending(72);
    probe.SynthesizerTook();
    Block(probe, 20, 0.3f);
    g_now = 1000;
    probe.NoteOffSending(71);
    probe.SynthesizerTook();
    Block(probe, 1010, 0.3f);
    g_now = 1020;
    probe.NoteOffSending(72);
    probe.SynthesizerTook();
    Block(probe, 1030, 0.3f);

    const Record r = probe.Records().at(0);
    EXPECT_EQ(r.program, -1);
    EXPECT_EQ(r.press, NONE);
    EXPECT_EQ(r.release, NONE);
    EXPECT_EQ(r.on, 10);
    EXPECT_EQ(r.offSent, 1020);
    EXPECT_EQ(r.off, 1030);
    EXPECT_EQ(r.quiet, NONE);
}

TEST(LatencyProbe, WritesTheDocumentedFormat)
{
    LatencyProbe probe(8, &FakeNow);
    probe.OutputStarted("pulseaudio", 44100, 441, 64);
    Press(probe, 100, 40, 64);
    Block(probe, 120, 0.5f, 9000);
    Release(probe, 200, 64);
    Block(probe, 220, 0.0f);
    g_now = 300;
    probe.NoteOnSending(65);
    probe.SynthesizerTook();

    EXPECT_EQ(Text(probe), "velmora-latency 3\n"
                           "output pulseaudio 44100 441 10000 64 1451\n"
                           "note 0 64 40 100 110 120 120 200 210 220 220 9000\n"
                           "note 1 65 40 - 300 - - - - - - -\n"
                           "dropped 0\n"
                           "held 0 0\n");
}

TEST(LatencyProbe, CountsTheProgramChangesHeldAndTheLongestHold)
{
    LatencyProbe probe(4, &FakeNow);
    probe.ProgramHeld(3'000'000);
    probe.ProgramHeld(12'000'000);
    probe.ProgramHeld(5'000'000);
    EXPECT_EQ(probe.Held(), 3u);
    EXPECT_EQ(probe.LongestHold(), 12'000'000);
    EXPECT_NE(Text(probe).find("\nheld 3 12000000\n"), std::string::npos) << Text(probe);
}

TEST(LatencyProbe, RecordsPastTheCapacityAreCountedAsDropped)
{
    LatencyProbe probe(2, &FakeNow);
    for (int i = 0; i < 5; ++i) {
        Press(probe, 1000 * i, 0, 60 + i);
        Block(probe, 1000 * i + 20, 0.5f);
        Release(probe, 1000 * i + 500, 60 + i);
        Block(probe, 1000 * i + 520, 0.0f);
    }
    const std::vector<Record> records = probe.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].key, 61);
    EXPECT_EQ(records[1].start, 1020);
    EXPECT_EQ(records[1].off, 1520);
    EXPECT_EQ(probe.Dropped(), 3u);
    EXPECT_NE(Text(probe).find("\ndropped 3\n"), std::string::npos);
}

// With real threads and the real clock, no block is ever named that began before its message.
TEST(LatencyProbe, AudioThreadNeverNamesAnEarlierBlock)
{
    LatencyProbe probe(4000);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> left(64);
        std::vector<float> right(64);
        for (int block = 0; !stop; ++block) {
            probe.BlockStarting();
            std::fill(left.begin(), left.end(), block % 2 ? 0.5f : 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            probe.BlockDone(left.data(), right.data(), 64, NONE);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        probe.NoteOnSending(60 + i % 13);
        probe.SynthesizerTook();
        probe.NoteOffSending(60 + i % 13);
        probe.SynthesizerTook();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    audio.join();

    const std::vector<Record> records = probe.Records();
    ASSERT_EQ(records.size(), 2000u);
    int started = 0;
    for (const Record& r : records) {
        if (r.start != NONE) {
            ++started;
            EXPECT_GT(r.start, r.on);
        }
        if (r.first != NONE) {
            EXPECT_GE(r.first, r.start);
        }
        if (r.off != NONE) {
            EXPECT_GT(r.off, r.offSent);
        }
    }
    EXPECT_GT(started, 0);
}

}  // namespace
