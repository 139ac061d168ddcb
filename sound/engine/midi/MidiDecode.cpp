#include "MidiDecode.h"

std::optional<MidiKeyEvent> DecodeMidiKey(std::span<const std::uint8_t> message)
{
    if (message.size() != 3 || message[1] > 0x7F || message[2] > 0x7F)
        return std::nullopt;
    switch (message[0] & 0xF0) {
    case 0x90:
        return MidiKeyEvent{message[1], message[2]};
    case 0x80:
        return MidiKeyEvent{message[1], 0};
    default:
        return std::nullopt;
    }
}
