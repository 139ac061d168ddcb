#pragma once

#include <cstdint>

// Keys played from outside the window (a MIDI keyboard), handed over on the UI thread in the order
// they were played.
class NoteInput {
public:
    // `velocity` 1 to 127.
    virtual void KeyDown(std::uint8_t note, std::uint8_t velocity) = 0;
    virtual void KeyUp(std::uint8_t note) = 0;

protected:
    ~NoteInput() = default;
};
