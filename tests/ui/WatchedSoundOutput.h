#pragma once

#include <cstdint>
#include <functional>

#include "RecordingSoundOutput.h"

// The recording sound fake that first calls beforeMessage at every short message, so a test can
// see what was on screen at the moment a note started or stopped.
class WatchedSoundOutput : public RecordingSoundOutput {
public:
    void ShortMsg(std::uint32_t message) override
    {
        if (beforeMessage)
            beforeMessage();
        RecordingSoundOutput::ShortMsg(message);
    }

    std::function<void()> beforeMessage;
};
