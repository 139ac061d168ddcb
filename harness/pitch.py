"""The pitch a note sounds, measured as a listener hears it: the period by YIN (de Cheveigné and
Kawahara, 2002) with its clarity, cross-checked by the partials of the spectrum, and the cell's
class against the note asked. The pitch survey (tools/pitch_survey) and the end-to-end tests share
it; docs/pitch-survey.md explains the figures and thresholds."""

import math

import numpy as np

RATE = 44100
# Within this many cents of the asked note at its octave a cell is ok; up to a quarter tone it is
# the right semitone but off.
OK_CENTS = 25.0
SEMITONE_CENTS = 50.0
# YIN's dip threshold (the first period whose normalised difference falls below it is taken) and the
# clarity (1 - that difference) under which a sound has no definite pitch: see docs/pitch-survey.md.
YIN_THRESHOLD = 0.2
CLARITY_MIN = 0.8
# Quieter than this (dBFS, the loudest 10 ms) a cell is silent.
SILENT_DB = -60.0
# The analysis: windows of 4096 samples with periods up to 2048 (down to 21.5 Hz, two octaves
# below the lowest note surveyed), every 2048 samples; a window more than 30 dB below the loudest
# one is left out.
WINDOW = 4096
MAX_LAG = 2048
HOP = 2048
VOICED_DB = 30.0
# The sustained part of a 1000 ms note: from 50 ms after its onset to 950 ms.
SUSTAIN_START = 0.05
SUSTAIN_END = 0.95
PARTIALS = 8

CLASSES = ('ok', 'off', 'wrong', 'pitchless', 'silent')


def note_frequency(midi_note):
    return 440.0 * 2.0 ** ((midi_note - 69) / 12.0)


def cents(frequency, reference):
    return 1200.0 * math.log2(frequency / reference)


def level_db(x):
    return 20.0 * math.log10(max(float(np.max(np.abs(x))) if len(x) else 0.0, 1e-12))


def _cmndf(frame, max_lag):
    """YIN's cumulative mean normalised difference of `frame` (WINDOW + max_lag samples) for lags
    0..max_lag, the difference computed through the FFT."""
    w = len(frame) - max_lag
    size = 1 << int(math.ceil(math.log2(len(frame) + w)))
    a = np.fft.rfft(frame[:w], size)
    b = np.fft.rfft(frame, size)
    correlation = np.fft.irfft(np.conj(a) * b, size)[:max_lag + 1]
    squares = np.concatenate(([0.0], np.cumsum(frame * frame)))
    energy_at = squares[w:w + max_lag + 1] - squares[:max_lag + 1]
    difference = np.maximum(squares[w] + energy_at - 2.0 * correlation, 0.0)
    result = np.ones(max_lag + 1)
    running = np.cumsum(difference[1:])
    lags = np.arange(1, max_lag + 1)
    with np.errstate(divide='ignore', invalid='ignore'):
        result[1:] = np.where(running > 0, difference[1:] * lags / running, 1.0)
    return result


def _yin_frame(frame, min_lag, max_lag):
    """(period in samples, clarity) of one frame."""
    d = _cmndf(frame, max_lag)
    below = np.flatnonzero(d[min_lag:] < YIN_THRESHOLD)
    if len(below):
        lag = min_lag + int(below[0])
        while lag + 1 <= max_lag and d[lag + 1] < d[lag]:
            lag += 1
    else:
        lag = min_lag + int(np.argmin(d[min_lag:]))
    clarity = 1.0 - float(d[lag])
    if 0 < lag < max_lag:
        a, b, c = d[lag - 1], d[lag], d[lag + 1]
        denominator = a - 2.0 * b + c
        offset = 0.5 * (a - c) / denominator if denominator > 0 else 0.0
    else:
        offset = 0.0
    return lag + offset, clarity


def yin(x, rate=RATE, highest_hz=4200.0):
    """The frequency (Hz) of `x` by YIN and its clarity (0-1): the medians over its voiced windows.
    None, 0.0 when no window is loud enough."""
    min_lag = max(2, int(rate / highest_hz))
    span = WINDOW + MAX_LAG
    starts = list(range(0, max(len(x) - span, 0) + 1, HOP))
    if len(x) < span:
        return None, 0.0
    levels = [float(np.sqrt(np.mean(x[s:s + WINDOW] ** 2))) for s in starts]
    loudest = max(levels)
    if loudest <= 0.0:
        return None, 0.0
    periods = []
    clarities = []
    for start, level in zip(starts, levels):
        if level < loudest * 10.0 ** (-VOICED_DB / 20.0):
            continue
        period, clarity = _yin_frame(np.asarray(x[start:start + span], dtype=np.float64), min_lag, MAX_LAG)
        periods.append(period)
        clarities.append(clarity)
    return rate / float(np.median(periods)), float(np.median(clarities))


def spectral_frequency(x, estimate, rate=RATE):
    """The fundamental that the spectrum's partials near the multiples of `estimate` put it at: each
    of the first PARTIALS multiples' strongest peak within a quarter tone, refined by a parabola,
    divided by its number, weighted by its magnitude. None when no partial is there."""
    size = 1 << max(17, int(math.ceil(math.log2(len(x)))))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), size))
    resolution = rate / size
    total = 0.0
    weight = 0.0
    for k in range(1, PARTIALS + 1):
        centre = k * estimate
        if centre * 2 ** (1 / 24) >= rate / 2:
            break
        low = max(1, int(centre * 2 ** (-1 / 24) / resolution))
        high = int(centre * 2 ** (1 / 24) / resolution) + 1
        band = spectrum[low:high]
        if not len(band):
            continue
        peak = low + int(np.argmax(band))
        if peak + 1 >= len(spectrum):
            continue
        a, b, c = (math.log(max(float(spectrum[peak + d]), 1e-20)) for d in (-1, 0, 1))
        denominator = a - 2.0 * b + c
        offset = 0.5 * (a - c) / denominator if denominator < 0 else 0.0
        magnitude = float(spectrum[peak])
        total += magnitude * (peak + offset) * resolution / k
        weight += magnitude
    return total / weight if weight > 0 else None


def sustained(x, rate=RATE):
    """The sustained part of a cell rendered from its note-on at sample 0."""
    return np.asarray(x[int(SUSTAIN_START * rate):int(SUSTAIN_END * rate)], dtype=np.float64)


class Measure:
    """A cell's class, its cents from the asked note (YIN's, and the spectral estimate's, which
    decides ok from off) and its clarity; cents are None where there is no sound."""

    def __init__(self, kind, yin_cents=None, spectral_cents=None, clarity=0.0):
        self.kind = kind
        self.yin_cents = yin_cents
        self.spectral_cents = spectral_cents
        self.clarity = clarity

    def __repr__(self):
        return 'Measure(%s, %s, %s, %.3f)' % (self.kind, self.yin_cents, self.spectral_cents, self.clarity)


def classify(x, note, rate=RATE):
    """Measures a cell: `x` rendered from its note-on at sample 0, asked to sound MIDI `note`. YIN's
    period says at which octave and near which note the sound is (and its clarity whether it has a
    pitch at all); the spectrum's partials near the multiples of that period give the cents, as the
    inharmonic partials of struck strings and bars pull YIN's period by up to half a semitone."""
    part = sustained(x, rate)
    if level_db(part) < SILENT_DB:
        return Measure('silent')
    frequency, clarity = yin(part, rate)
    if frequency is None:
        return Measure('silent')
    reference = note_frequency(note)
    yin_cents = cents(frequency, reference)
    spectral = spectral_frequency(part, frequency, rate)
    spectral_cents = cents(spectral, reference) if spectral else yin_cents
    if clarity < CLARITY_MIN:
        return Measure('pitchless', yin_cents, spectral_cents, clarity)
    if abs(spectral_cents) > SEMITONE_CENTS:
        kind = 'wrong'
    elif abs(spectral_cents) <= OK_CENTS:
        kind = 'ok'
    else:
        kind = 'off'
    return Measure(kind, yin_cents, spectral_cents, clarity)
