"""Analysis of recorded sound: levels, where a note begins and ends, its pitch, and which stored
sound a stretch of the recording is."""

import math
import wave

import numpy as np

# The recordings are the sound server's sink's, at its rate.
from .soundserver import RATE
# Something sounds where a sample exceeds this level (dBFS); the sink is digitally silent otherwise.
SOUND_DB = -60.0
# Quiet enough to count as silence, as in "no note left sounding".
SILENCE_DB = -70.0
# The envelope: RMS over 10 ms windows, by default one value per millisecond.
WINDOW = RATE // 100
HOP = RATE // 1000


def db(value):
    return 20.0 * math.log10(max(value, 1e-12))


def amplitude(level_db):
    return 10.0 ** (level_db / 20.0)


def first_sound(x, level_db=SOUND_DB):
    """The first sample of `x` above `level_db`, or None."""
    loud = np.flatnonzero(np.abs(x) > amplitude(level_db))
    return int(loud[0]) if len(loud) else None


def last_sound(x, level_db=SILENCE_DB):
    """The sample after the last one of `x` above `level_db`, or None if none is."""
    loud = np.flatnonzero(np.abs(x) > amplitude(level_db))
    return int(loud[-1]) + 1 if len(loud) else None


def peak_db(x):
    return db(float(np.max(np.abs(x)))) if len(x) else -240.0


# A stretch of exact zeros at least this long (0.18 ms) inside a note is a dropout: the sound
# server played silence because the game's stream ran dry (on a loaded machine). A sounding note
# crosses zero in one or two samples.
DROPOUT_SAMPLES = 8


def zero_runs(x, min_length=DROPOUT_SAMPLES):
    """(start, length) of every run of at least `min_length` exact zeros in `x`."""
    edges = np.diff(np.concatenate(([0], (x == 0).astype(np.int8), [0])))
    starts = np.flatnonzero(edges == 1)
    ends = np.flatnonzero(edges == -1)
    return [(int(a), int(b - a)) for a, b in zip(starts, ends) if b - a >= min_length]


def envelope_db(x, valid=None, hop=HOP):
    """The level of `x` in dBFS, RMS over WINDOW samples, every `hop` samples; value i belongs to
    the window that starts at sample i * hop. With a mask `valid`, only the valid samples count,
    and a window with fewer than half of them valid has no level (NaN)."""
    if len(x) < WINDOW:
        return np.array([])
    if valid is None:
        valid = np.ones(len(x), dtype=bool)
    squares = np.concatenate(([0.0], np.cumsum(np.where(valid, x * x, 0.0))))
    counts = np.concatenate(([0], np.cumsum(valid)))
    starts = np.arange(0, len(x) - WINDOW + 1, hop)
    count = counts[starts + WINDOW] - counts[starts]
    power = np.maximum(squares[starts + WINDOW] - squares[starts], 0.0) / np.maximum(count, 1)
    level = 10.0 * np.log10(np.maximum(power, 1e-24))
    return np.where(count >= WINDOW // 2, level, np.nan)


def dropouts(x):
    """(start, length) of the dropouts in `x`: runs of zeros that sound follows. Zeros at the end
    are the silence after the sound."""
    sounding = np.flatnonzero(x)
    return zero_runs(x[:sounding[-1] + 1]) if len(sounding) else []


def dropout_mask(x):
    """True for every sample of `x` that does not lie in a dropout."""
    valid = np.ones(len(x), dtype=bool)
    for start, length in dropouts(x):
        valid[start:start + length] = False
    return valid


class Note:
    """Where a note begins and ends in a recording, in samples, and the dropouts within it."""

    # How far after its end a note's dropouts are looked for (20 ms): one there shifts the end.
    EDGE = RATE // 50

    def __init__(self, onset, end, dropouts):
        self.onset = onset
        self.end = end
        self.dropouts = dropouts

    @property
    def seconds(self):
        return (self.end - self.onset) / RATE

    @property
    def dropout_ms(self):
        return sum(n for _, n in self.dropouts) * 1000 / RATE

    @property
    def clean(self):
        """Whether the sound server played the note without a dropout. Only then does the
        recording give the length the game played: across a dropout the server plays silence
        and then late data, late or not at all, and moves the note's end accordingly."""
        return not self.dropouts

    def __repr__(self):
        return (f"Note(onset={self.onset / RATE:.4f} s, length={self.seconds * 1000:.1f} ms, "
                f"{len(self.dropouts)} dropouts of {self.dropout_ms:.1f} ms)")


def note_end(x, onset, drop_db=6.0, reference_seconds=0.1, settle_seconds=0.05, hop=HOP):
    """Where the note that begins at sample `onset` of `x` ends: where its level falls `drop_db`
    below the highest level of the `reference_seconds` before. The release after the note-off
    falls that fast, while a held note (even a decaying piano) does not. The end lies at the
    middle of the window that first falls that low; the level is taken every `hop` samples, and
    dropouts do not count in it. None if the level never falls that far."""
    tail = x[onset:]
    env = envelope_db(tail, dropout_mask(tail), hop)
    reference = int(reference_seconds * RATE) // hop
    settle = max(int(settle_seconds * RATE) // hop, reference)
    for i in range(settle, len(env)):
        before = env[i - reference:i]
        if np.isnan(env[i]) or np.isnan(before).all():
            continue
        if env[i] < np.nanmax(before) - drop_db:
            return onset + i * hop + WINDOW // 2
    return None


def find_note(x, drop_db=6.0, reference_seconds=0.1, settle_seconds=0.05):
    """The first note in `x`, which must begin in silence; None if nothing sounds. The note begins
    at its first audible sample and ends as note_end() finds, or with `x`."""
    onset = first_sound(x)
    if onset is None:
        return None
    end = note_end(x, onset, drop_db, reference_seconds, settle_seconds)
    if end is None:
        end = len(x)
    return Note(onset, end, [(onset + a, n) for a, n in dropouts(x[onset:end + Note.EDGE])])


def note_frequency(midi_note):
    return 440.0 * 2.0 ** ((midi_note - 69) / 12.0)


def magnitude_spectrum(x):
    """Magnitudes of `x` under a Hann window, zero-padded to a resolution finer than 0.5 Hz."""
    size = 1 << max(17, int(math.ceil(math.log2(len(x)))))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), size))
    return spectrum, RATE / size


def pitch(x, lowest=60, highest=72, harmonics=6):
    """Which of the MIDI notes from `lowest` to `highest` `x` sounds, and the frequency of its
    fundamental in Hz. Each candidate scores the sum of the strongest magnitudes within a quarter
    tone of its first `harmonics` multiples. Within one octave no candidate shares more than
    every second multiple with another: the true note collects all its partials."""
    spectrum, resolution = magnitude_spectrum(x)

    def strongest_near(frequency):
        low = int(frequency * 2 ** (-1 / 24) / resolution)
        high = int(frequency * 2 ** (1 / 24) / resolution) + 1
        band = spectrum[low:high]
        return (float(band.max()), low + int(band.argmax())) if len(band) else (0.0, low)

    def score(note):
        f = note_frequency(note)
        return sum(strongest_near(k * f)[0] for k in range(1, harmonics + 1) if k * f < RATE / 2)

    best = max(range(lowest, highest + 1), key=score)
    _, bin_index = strongest_near(note_frequency(best))
    # Refine the fundamental's peak by a parabola through its bin and the two neighbours.
    a, b, c = (math.log(max(spectrum[bin_index + d], 1e-12)) for d in (-1, 0, 1))
    offset = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0.0
    return best, (bin_index + offset) * resolution


def harmonic_levels_db(x, fundamental, count=6):
    """The levels of the first `count` harmonics of `fundamental` in `x` (the strongest magnitude
    within a quarter tone of each multiple), in dB relative to the strongest of them."""
    spectrum, resolution = magnitude_spectrum(x)
    levels = []
    for k in range(1, count + 1):
        low = int(k * fundamental * 2 ** (-1 / 24) / resolution)
        high = int(k * fundamental * 2 ** (1 / 24) / resolution) + 1
        levels.append(db(float(spectrum[low:high].max())))
    return [level - max(levels) for level in levels]


def even_over_odd_db(x, fundamental):
    """How much louder the 2nd and 4th harmonics are than the 3rd and 5th, on average, in dB: a
    clarinet's bore all but suppresses the even ones (about -20 to -36 dB on FluidR3's clarinet
    from C4 to C5), while a piano's are as strong as the odd ones or stronger."""
    levels = harmonic_levels_db(x, fundamental)
    return (levels[1] + levels[3]) / 2 - (levels[2] + levels[4]) / 2


def read_wav_mono(path):
    """A 16-bit PCM WAV file, channels averaged, as floats in [-1, 1)."""
    with wave.open(path, "rb") as f:
        channels = f.getnchannels()
        raw = f.readframes(f.getnframes())
    samples = np.frombuffer(raw, dtype="<i2").reshape(-1, channels).astype(np.float64)
    return samples.mean(axis=1) / 32768.0


class Reference:
    """A stored sound prepared for matching pieces of a recording against it."""

    def __init__(self, samples, longest_piece):
        self.samples = samples
        self.size = 1 << int(math.ceil(math.log2(len(samples) + longest_piece)))
        self.spectrum = np.fft.rfft(samples, self.size)
        self.energy = np.concatenate(([0.0], np.cumsum(samples * samples)))

    def correlation(self, piece):
        """The highest normalised cross-correlation of `piece` with any equally long part of the
        sound: 1.0 where it holds an exact copy at any gain."""
        n = len(piece)
        products = np.fft.irfft(self.spectrum * np.conj(np.fft.rfft(piece, self.size)),
                                self.size)[:len(self.samples) - n + 1]
        window_energy = self.energy[n:] - self.energy[:-n]
        norms = np.sqrt(np.maximum(window_energy, 1e-30) * float(np.dot(piece, piece)))
        return float(np.max(products / norms))


def best_match(x, references, chunk_seconds=0.02, level_db=-50.0, most_chunks=24):
    """Which of `references` (name -> samples) `x` plays, and how well: audible 20 ms chunks of
    `x` (at most `most_chunks`, spread evenly) are matched one by one against each reference at
    their best offsets, and a reference scores the median of its chunks (1.0 for an exact copy
    at any gain). Chunks on their own keep a dropout, or samples the sound server left out, from
    spoiling the whole match."""
    chunk = int(chunk_seconds * RATE)
    chunks = [x[i:i + chunk] for i in range(0, len(x) - chunk + 1, chunk)]
    chunks = [c for c in chunks if db(float(np.sqrt(np.mean(c * c)))) > level_db]
    if not chunks:
        return None, 0.0
    chunks = [chunks[int(i)] for i in np.linspace(0, len(chunks) - 1, min(most_chunks, len(chunks)))]
    scores = {}
    for name, samples in references.items():
        reference = Reference(samples, chunk)
        scores[name] = float(np.median([reference.correlation(c) for c in chunks]))
    name = max(scores, key=scores.get)
    return name, scores[name]
