#pragma once

#include <cstdint>

// A short MIDI message, and its packing: status byte in bits 0-7, first data byte in bits 8-15,
// second in bits 16-23. Decode() takes a packed message apart the way a MIDI device reads it;
// Packed() is its inverse for the three kinds the game sends.
struct ShortMessage {
    enum class Kind { ProgramChange, NoteOn, NoteOff, Other };

    Kind kind;
    int channel;  // 0-15, MIDI channel 1 is 0
    int data1;    // program or note, 0-127
    int data2;    // velocity, 0-127

    static constexpr ShortMessage Decode(std::uint32_t packed)
    {
        const int status = static_cast<int>(packed & 0xFFu);
        const int data1 = static_cast<int>((packed >> 8) & 0x7Fu);
        const int data2 = static_cast<int>((packed >> 16) & 0x7Fu);
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
        case 0xC0:
            return {Kind::ProgramChange, channel, data1, 0};
        // A note-on at velocity 0 ends the note.
        case 0x90:
            return {data2 == 0 ? Kind::NoteOff : Kind::NoteOn, channel, data1, data2};
        case 0x80:
            return {Kind::NoteOff, channel, data1, 0};
        default:
            return {Kind::Other, channel, data1, data2};
        }
    }

    // A note-off packs as a note-on at velocity 0; Other packs as 0 (no status byte to give it).
    constexpr std::uint32_t Packed() const
    {
        const auto byte = [](int value) { return static_cast<std::uint32_t>(value & 0x7F); };
        switch (kind) {
        case Kind::ProgramChange:
            return (0xC0u | byte(channel & 0x0F)) | byte(data1) << 8;
        case Kind::NoteOn:
            return (0x90u | byte(channel & 0x0F)) | byte(data1) << 8 | byte(data2) << 16;
        case Kind::NoteOff:
            return (0x90u | byte(channel & 0x0F)) | byte(data1) << 8;
        case Kind::Other:
            break;
        }
        return 0;
    }

    bool operator==(const ShortMessage&) const = default;
};
