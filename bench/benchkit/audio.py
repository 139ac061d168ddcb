"""Where a note begins and ends in a recording, and which of the game's notes it is."""

import numpy as np

from .session import RATE

# A note begins at its first sample above this level (dBFS); the null sink is digitally silent otherwise.
ONSET_DB = -60.0
# The level: RMS over 10 ms windows, one value every 0.5 ms.
WINDOW = RATE // 100
HOP = RATE // 2000
# The note ends where its level falls this far below the highest level of the REFERENCE before: after
# the note-off the release falls that fast, while a held note does not.
DROP_DB = 6.0
REFERENCE = int(0.1 * RATE) // HOP
SETTLE = int(0.05 * RATE) // HOP


def first_sound(x, level_db=ONSET_DB):
    loud = np.flatnonzero(np.abs(x) > 10.0 ** (level_db / 20.0))
    return int(loud[0]) if len(loud) else None


def envelope_db(x):
    """RMS level in dBFS of the window starting at every HOP-th sample."""
    if len(x) < WINDOW:
        return np.array([])
    squares = np.concatenate(([0.0], np.cumsum(x * x)))
    starts = np.arange(0, len(x) - WINDOW + 1, HOP)
    power = np.maximum(squares[starts + WINDOW] - squares[starts], 0.0) / WINDOW
    return 10.0 * np.log10(np.maximum(power, 1e-24))


def note_bounds(x):
    """(onset, end) of the first note in `x` in samples, the end at the middle of the first window
    DROP_DB below the REFERENCE before it; None if nothing sounds or the note does not end."""
    onset = first_sound(x)
    if onset is None:
        return None
    env = envelope_db(x[onset:])
    for i in range(max(SETTLE, REFERENCE), len(env)):
        if env[i] < env[i - REFERENCE:i].max() - DROP_DB:
            return onset, onset + i * HOP + WINDOW // 2
    return None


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
