#pragma once

// Output quieter than this (about -94 dBFS) counts as silence: the engine idles after enough of it,
// and the latency probe takes the first block louder than it for a note's first sound.
constexpr float SILENCE_LEVEL = 2e-5f;
