"""Where a note begins and ends in a recording, and which of the game's notes it is. The note's bounds
are those the end-to-end tests find (harness/audio.py), with the level taken twice as often."""

import numpy as np

from harness import audio
from harness.audio import RATE

# The level every 0.5 ms: the note's length is read to half the tests' resolution.
HOP = RATE // 2000


def note_bounds(x):
    """(onset, end) of the first note in `x` in samples, as harness/audio.py's first_sound() and
    note_end() find them; None if nothing sounds or the note does not end."""
    onset = audio.first_sound(x)
    if onset is None:
        return None
    end = audio.note_end(x, onset, hop=HOP)
    return None if end is None else (onset, end)


def spectrum(x, onset, seconds=0.5):
    """Unit-length magnitude spectrum of the `seconds` from `onset`: a fingerprint of pitch and
    instrument."""
    part = x[onset:onset + int(seconds * RATE)]
    magnitude = np.abs(np.fft.rfft(part * np.hanning(len(part)), 1 << 15))
    return magnitude / max(float(np.linalg.norm(magnitude)), 1e-12)


def closest(x, onset, references):
    """The key of `references` (key -> (samples, onset)) whose note sounds most like the one in `x`."""
    fingerprint = spectrum(x, onset)
    return max(references, key=lambda k: float(np.dot(fingerprint, spectrum(*references[k]))))
