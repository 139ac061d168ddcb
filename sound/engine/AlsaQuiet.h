#pragma once

// alsa-lib writes its own errors (no sound card, unknown device, no sequencer) straight to stderr;
// the game says what matters in its own words. The handler is process-wide, so it is set once and
// never put back: putting it back from one thread would unmute the library for another.
void MuteAlsaErrors();
