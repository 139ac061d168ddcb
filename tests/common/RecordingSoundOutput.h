#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "SoundOutput.h"

// A sound device for tests: records every call, with the time it was made. It plays, and each
// note-on sounds at once by `onsetClock` unless a test says otherwise (`status`, `onsetKind`).
class RecordingSoundOutput : public SoundOutput {
public:
    using Clock = std::chrono::steady_clock;

    struct Message {
        std::uint32_t value;
        Clock::time_point at;
    };

    void Open() override { ++opens; }
    void ShortMsg(std::uint32_t message) override
    {
        messages.push_back({message, Clock::now()});
        if ((message & 0xF0) == 0x90 && ((message >> 16) & 0x7F) > 0) {
            ++noteOns;
            onset = {noteOns, onsetKind, onsetKind == NoteOnset::Kind::Sounded ? onsetClock() : 0};
        }
    }
    void Close() override { ++closes; }
    void PlayFeedback(int soundId) override
    {
        feedback.push_back(soundId);
        feedbackOnset = {++feedbacksSent, NoteOnset::Kind::Sounded, onsetClock()};
    }
    void PreloadProgram(std::int32_t program) override { preloads.push_back(program); }
    void NoteLength(std::uint8_t note, std::int32_t milliseconds) override
    {
        lengths.push_back({note, milliseconds, messages.size()});
    }
    SoundStatus Status() const override { return status; }
    std::uint64_t NoteOnsSent() const override { return noteOns; }
    NoteOnset LatestOnset() const override { return onset; }
    std::uint64_t FeedbackSent() const override { return feedbacksSent; }
    NoteOnset LatestFeedbackOnset() const override { return feedbackOnset; }

    std::vector<std::uint32_t> Values() const
    {
        std::vector<std::uint32_t> v;
        for (const auto& m : messages)
            v.push_back(m.value);
        return v;
    }
    void Clear()
    {
        messages.clear();
        feedback.clear();
        preloads.clear();
        lengths.clear();
    }

    // A NoteLength hint: the note, its length, and how many messages had been sent before it.
    struct Length {
        std::uint8_t note;
        std::int32_t milliseconds;
        std::size_t after;
    };

    int opens = 0;
    int closes = 0;
    std::vector<Message> messages;
    std::vector<int> feedback;
    std::vector<std::int32_t> preloads;
    std::vector<Length> lengths;

    SoundStatus status = SoundStatus::Playing;
    // What the next note-ons come to, and the clock a sounded one's onset is read from.
    NoteOnset::Kind onsetKind = NoteOnset::Kind::Sounded;
    std::function<std::int64_t()> onsetClock = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    };
    std::uint64_t noteOns = 0;
    NoteOnset onset;
    std::uint64_t feedbacksSent = 0;
    NoteOnset feedbackOnset;
};
