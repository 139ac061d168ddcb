#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "MidiInput.h"

// The key event one whole MIDI message makes: a note-on at velocity 1 to 127 on any channel is a
// key going down, a note-off or a note-on at velocity 0 a key going up; every other message (the
// pedals and other controllers, pitch bend, program change, aftertouch, clock, system exclusive,
// active sensing) and a message without its status byte make none. JACK hands over whole messages
// with their status byte (no running status) and cuts long system exclusive messages into chunks,
// the later ones without a status byte: these are ignored as well.
std::optional<MidiKeyEvent> DecodeMidiKey(std::span<const std::uint8_t> message);
