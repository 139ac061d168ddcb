#pragma once

#include <cstdint>
#include <span>

// The bytes of stored sound `id` (the WAVE files res/sounds/<id>.wav built into the program), or an
// empty span when there is no such sound.
std::span<const std::uint8_t> EmbeddedSound(int id);
