#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "SoundOutput.h"

// A sound device for tests: records every call, with the time it was made.
class RecordingSoundOutput : public SoundOutput {
public:
    using Clock = std::chrono::steady_clock;

    struct Message {
        std::uint32_t value;
        Clock::time_point at;
    };

    void Open() override { ++opens; }
    void ShortMsg(std::uint32_t message) override { messages.push_back({message, Clock::now()}); }
    void Close() override { ++closes; }
    void PlayFeedback(int soundId) override { feedback.push_back(soundId); }
    void PreloadProgram(std::int32_t program) override { preloads.push_back(program); }
    void NoteLength(std::uint8_t note, std::int32_t milliseconds) override
    {
        lengths.push_back({note, milliseconds, messages.size()});
    }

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
};
