#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "KeySource.h"
#include "MidiKeyQueue.h"

static bool operator==(const MidiKeyEvent& a, const MidiKeyEvent& b)
{
    return a.note == b.note && a.velocity == b.velocity;
}

static void PrintTo(const MidiKeyEvent& e, std::ostream* out)
{
    *out << int(e.note) << '/' << int(e.velocity);
}

namespace {

std::vector<MidiKeyEvent> TakeAll(MidiKeyQueue& queue)
{
    std::vector<MidiKeyEvent> taken;
    queue.Take([&](const MidiKeyEvent& e) { taken.push_back(e); });
    return taken;
}

// Each key's velocity after the events, 0 for a key that is up.
using KeyStates = std::array<int, 128>;

void Apply(KeyStates& states, const MidiKeyEvent& e)
{
    states[e.note] = e.velocity;
}

// Random presses and releases over a few octaves, so many keys are held at once and pressed again.
std::vector<MidiKeyEvent> RandomPlaying(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> note(36, 96);
    std::uniform_int_distribution<int> velocity(0, 127);
    std::vector<MidiKeyEvent> events;
    for (std::size_t i = 0; i < count; ++i)
        events.push_back(
            {static_cast<std::uint8_t>(note(random)), static_cast<std::uint8_t>(velocity(random) / 2 * 2)});
    return events;
}

TEST(MidiKeyQueue, KeepsTheOrderAndWakesOnceUntilTaken)
{
    MidiKeyQueue queue;
    std::vector<MidiKeyEvent> pushed;
    for (std::size_t i = 0; i < MidiKeyQueue::CAPACITY; ++i) {
        const MidiKeyEvent e{static_cast<std::uint8_t>(i % 128),
                             static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 127 + 1)};
        EXPECT_EQ(queue.Push(e), i == 0) << i;
        pushed.push_back(e);
    }
    EXPECT_EQ(TakeAll(queue), pushed);
    EXPECT_EQ(TakeAll(queue), std::vector<MidiKeyEvent>{});
    EXPECT_TRUE(queue.Push({60, 1}));
    EXPECT_FALSE(queue.Release(61));
    EXPECT_EQ(TakeAll(queue), (std::vector<MidiKeyEvent>{{60, 1}, {61, 0}}));
    EXPECT_TRUE(queue.Release(62));
    EXPECT_EQ(TakeAll(queue), (std::vector<MidiKeyEvent>{{62, 0}}));
    // An event pushed while the consumer takes may come after it has looked: it wakes it again.
    EXPECT_TRUE(queue.Push({64, 5}));
    std::vector<bool> wokenAgain;
    queue.Take([&](const MidiKeyEvent&) { wokenAgain.push_back(queue.Push({63, 9})); });
    EXPECT_EQ(wokenAgain, std::vector<bool>{true});
    EXPECT_EQ(TakeAll(queue), (std::vector<MidiKeyEvent>{{63, 9}}));
    // A release left by another thread keeps its place before what is pushed after it.
    queue.Release(65);
    queue.Push({66, 3});
    EXPECT_EQ(TakeAll(queue), (std::vector<MidiKeyEvent>{{65, 0}, {66, 3}}));
}

// The consumer takes only now and then, later than the ring lasts: the final state of every key is
// the one pushed last (no key left held, no release lost) and the queue holds no more than its size.
class MidiKeyQueueFlood : public testing::TestWithParam<std::size_t> {};

TEST_P(MidiKeyQueueFlood, KeepsEveryKeysLatestStateInFixedSpace)
{
    const std::size_t notes = GetParam();
    for (const std::size_t takeEvery : {notes * 2, MidiKeyQueue::CAPACITY + 37, MidiKeyQueue::CAPACITY / 3}) {
        MidiKeyQueue queue;
        std::vector<MidiKeyEvent> events = RandomPlaying(notes * 2, static_cast<unsigned>(notes + takeEvery));
        // Ends with every key up, as a player does after a flood of notes.
        for (std::uint8_t note = 0; note < 128; ++note)
            events.push_back({note, 0});
        KeyStates pushed{};
        KeyStates delivered{};
        for (std::size_t i = 0; i < events.size(); ++i) {
            queue.Push(events[i]);
            Apply(pushed, events[i]);
            if ((i + 1) % takeEvery == 0) {
                const std::vector<MidiKeyEvent> taken = TakeAll(queue);
                EXPECT_LE(taken.size(), MidiKeyQueue::CAPACITY + 2 * MidiKeyQueue::KEYS);
                for (const MidiKeyEvent& e : taken)
                    Apply(delivered, e);
                EXPECT_EQ(delivered, pushed) << "after event " << i << ", taking every " << takeEvery;
            }
        }
        const std::vector<MidiKeyEvent> taken = TakeAll(queue);
        EXPECT_LE(taken.size(), MidiKeyQueue::CAPACITY + 2 * MidiKeyQueue::KEYS);
        for (const MidiKeyEvent& e : taken)
            Apply(delivered, e);
        EXPECT_EQ(delivered, KeyStates{}) << "taking every " << takeEvery;
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, MidiKeyQueueFlood, testing::Values(1000, 10000), testing::PrintToStringParamName());

// Once the ring is full, a key released and pressed again still comes as both.
TEST(MidiKeyQueue, KeyPressedAgainWhileFullComesUpThenDown)
{
    MidiKeyQueue queue;
    for (std::size_t i = 0; i < MidiKeyQueue::CAPACITY; ++i)
        queue.Push({10, static_cast<std::uint8_t>(i % 2 ? 0 : 5)});
    queue.Push({60, 90});
    queue.Push({60, 0});
    queue.Push({60, 70});
    queue.Push({61, 0});
    const std::vector<MidiKeyEvent> taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), MidiKeyQueue::CAPACITY + 3);
    EXPECT_EQ(std::vector<MidiKeyEvent>(taken.end() - 3, taken.end()),
              (std::vector<MidiKeyEvent>{{60, 0}, {60, 70}, {61, 0}}));
}

// A producer thread pushing bursts as the MIDI thread does, each waiting until the consumer, which
// takes only when woken, has every key as the burst left it: a wake lost at a burst's end, or a
// state lost while both threads work, leaves the producer waiting in vain.
TEST(MidiKeyQueue, ConsumerWokenOnlyByThePushesSeesEveryState)
{
    MidiKeyQueue queue;
    std::mutex mutex;
    std::condition_variable changed;
    bool wake = false;
    bool done = false;
    KeyStates delivered{};
    const std::vector<MidiKeyEvent> events = RandomPlaying(100000, 7);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> burst(1, MidiKeyQueue::CAPACITY * 2);
    bool caughtUp = true;
    std::thread producer([&] {
        KeyStates pushed{};
        for (std::size_t i = 0; i < events.size() && caughtUp;) {
            for (const std::size_t end = std::min(events.size(), i + burst(random)); i < end; ++i) {
                Apply(pushed, events[i]);
                if (queue.Push(events[i])) {
                    const std::lock_guard lock(mutex);
                    wake = true;
                    changed.notify_all();
                }
            }
            std::unique_lock lock(mutex);
            caughtUp = changed.wait_for(lock, std::chrono::seconds(10), [&] { return delivered == pushed; });
        }
        const std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return wake || done; });
        if (done)
            break;
        wake = false;
        lock.unlock();
        KeyStates taken = delivered;
        queue.Take([&](const MidiKeyEvent& e) { Apply(taken, e); });
        lock.lock();
        delivered = taken;
        changed.notify_all();
    }
    lock.unlock();
    producer.join();
    EXPECT_TRUE(caughtUp);
}

TEST(KeySource, ReleasesOnlyTheKeysItHolds)
{
    MidiKeyQueue queue;
    KeySource left(queue);
    KeySource right(queue);
    const std::array<std::array<std::uint8_t, 3>, 5> messages{
        {{0x90, 60, 100}, {0x91, 64, 90}, {0x80, 60, 0}, {0x90, 0, 1}, {0x90, 127, 2}}};
    for (const auto& m : messages)
        left.Receive(m);
    right.Receive(std::array<std::uint8_t, 3>{0x90, 62, 80});
    left.Receive(std::array<std::uint8_t, 3>{0xB0, 64, 127});
    TakeAll(queue);
    EXPECT_TRUE(left.ReleaseHeld());
    EXPECT_EQ(TakeAll(queue), (std::vector<MidiKeyEvent>{{0, 0}, {64, 0}, {127, 0}}));
    EXPECT_FALSE(left.ReleaseHeld());
    EXPECT_EQ(TakeAll(queue), std::vector<MidiKeyEvent>{});
}

TEST(KeySource, KeysStillHeldElsewhereStayDown)
{
    MidiKeyQueue queue;
    KeySource source(queue);
    for (const std::uint8_t note : {3, 60, 64, 100})
        source.Receive(std::array<std::uint8_t, 3>{0x90, note, 100});
    TakeAll(queue);
    EXPECT_EQ(source.Held(), (KeySource::Keys{std::uint64_t{1} << 3 | std::uint64_t{1} << 60,
                                              std::uint64_t{1} << (64 - 64) | std::uint64_t{1} << (100 - 64)}));
    EXPECT_TRUE(source.ReleaseHeld({std::uint64_t{1} << 60, std::uint64_t{1} << (100 - 64)}));
    EXPECT_EQ(TakeAll(queue), (std::vector<MidiKeyEvent>{{3, 0}, {64, 0}}));
    EXPECT_EQ(source.Held(), KeySource::Keys{});
}

}  // namespace
