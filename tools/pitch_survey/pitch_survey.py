#!/usr/bin/python3
"""The pitch survey of a soundfont: every (program, note) cell rendered through the game's engine as
Play sends it (pitch_render) and measured (harness/pitch.py), printed as a table with the counts of
each class. It first checks its measure on synthetic tones and refuses to go on when one fails.

    pitch_survey.py --renderer build/tools/pitch_survey/pitch_render SOUNDFONT [--output FILE]
    pitch_survey.py --renderer build/tools/pitch_survey/pitch_render --game

SOUNDFONT is measured as it is (as `velmora --soundfont SOUNDFONT` plays it); --game measures what the
game plays by default, the default soundfont's faulty notes taken from elsewhere.
"""

import argparse
import hashlib
import os
import struct
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
from harness import pitch  # noqa: E402

# What pitch_render takes for the game's own sound.
GAME = '--game'
FIRST_NOTE = 48
LAST_NOTE = 83
PROGRAMS = 128


def tone(note, detune_cents=0.0, partials=range(1, 7), ratio=1.0, stretch=0.0, seconds=1.0):
    """A decaying tone on `note` (times `ratio`, detuned), with the partials numbered, each k-th one
    at k * sqrt(1 + stretch * k^2) times the fundamental (a string's inharmonicity)."""
    t = np.arange(int(seconds * pitch.RATE)) / pitch.RATE
    f = pitch.note_frequency(note) * ratio * 2.0 ** (detune_cents / 1200.0)
    x = sum(np.sin(2 * np.pi * k * np.sqrt(1 + stretch * k * k) * f * t) / k
            for k in partials if k * f < pitch.RATE / 2)
    return 0.3 * x * np.exp(-1.5 * t) * np.minimum(t / 0.01, 1.0)


def noise(seconds=1.0):
    return 0.3 * np.random.default_rng(1).standard_normal(int(seconds * pitch.RATE)) * np.exp(
        -2.0 * np.arange(int(seconds * pitch.RATE)) / pitch.RATE)


# (what, samples, note asked, class expected, YIN's cents expected or None)
def synthetic_cases():
    cases = []
    for note in (FIRST_NOTE, 60, 69, LAST_NOTE):
        cases += [
            ('exact %d' % note, tone(note), note, 'ok', 0.0),
            ('+13 c %d' % note, tone(note, 13.0), note, 'ok', 13.0),
            ('-40 c %d' % note, tone(note, -40.0), note, 'off', -40.0),
            ('missing fundamental %d' % note, tone(note, partials=range(2, 8)), note, 'ok', 0.0),
            ('octave up %d' % note, tone(note, ratio=2.0), note, 'wrong', 1200.0),
            ('fifth up %d' % note, tone(note, ratio=1.5), note, 'wrong', 702.0),
        ]
    # A struck string's stretched partials pull YIN's period sharp; the spectrum keeps the note.
    cases.append(('stretched partials 60', tone(60, stretch=0.002), 60, 'ok', None))
    cases += [('noise', noise(), 60, 'pitchless', None),
              ('silence', np.zeros(pitch.RATE), 60, 'silent', None)]
    return cases


def self_check():
    """The cases the measure gets wrong, as lines; empty when it is right on all of them."""
    failures = []
    for what, samples, note, expected, expected_cents in synthetic_cases():
        got = pitch.classify(samples, note)
        # The period of a tone three octaves up spans some 20 samples: YIN's cents are coarser there.
        tolerance = 5.0 if expected == 'wrong' else 2.0
        near = expected_cents is None or all(abs(c - expected_cents) <= tolerance
                                             for c in (got.yin_cents, got.spectral_cents))
        if got.kind != expected or not near:
            failures.append('%s: expected %s (%s c), measured %r' % (what, expected, expected_cents, got))
    return failures


def read_exactly(stream, count):
    data = stream.read(count)
    if len(data) != count:
        raise EOFError
    return data


def render(renderer, soundfont, cells, first, last):
    """Yields (program, note, samples) for `cells`, a list of (program, note), from one renderer
    process per program. Each renders all of `first` to `last` in turn, so that a cell sounds the
    same whichever others are asked (the chorus runs on from one note to the next)."""
    by_program = {}
    for program, note in cells:
        by_program.setdefault(program, set()).add(note)
    for program, wanted in sorted(by_program.items()):
        process = subprocess.Popen([renderer, soundfont, str(first), str(last), str(program)],
                                   stdout=subprocess.PIPE)
        try:
            for _ in range(last - first + 1):
                got_program, note, frames = struct.unpack('<iii', read_exactly(process.stdout, 12))
                samples = np.frombuffer(read_exactly(process.stdout, 4 * frames), dtype='<f4')
                if note in wanted:
                    yield got_program, note, samples
        finally:
            process.stdout.close()
            if process.wait() != 0:
                raise RuntimeError('%s failed on program %d' % (renderer, program))


def measure(renderer, soundfont, cells, jobs=1, first=FIRST_NOTE, last=LAST_NOTE):
    """{(program, note): Measure} for `cells`, measured in `jobs` processes."""
    if jobs <= 1:
        return {(p, n): pitch.classify(x, n) for p, n, x in render(renderer, soundfont, cells, first, last)}
    from concurrent.futures import ProcessPoolExecutor
    programs = sorted({p for p, _ in cells})
    count = len(programs)
    with ProcessPoolExecutor(jobs) as pool:
        parts = pool.map(measure, [renderer] * count, [soundfont] * count,
                         [[c for c in cells if c[0] == p] for p in programs], [1] * count, [first] * count,
                         [last] * count)
        result = {}
        for part in parts:
            result.update(part)
        return result


def sha256(path):
    digest = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            digest.update(block)
    return digest.hexdigest()


def figure(value):
    return '-' if value is None else '%+.1f' % value


def table_lines(soundfont, results, first, last):
    lines = ['# The pitch of every cell of a soundfont, measured by tools/pitch_survey (docs/pitch-survey.md).']
    if soundfont == GAME:
        lines.append('# soundfont\tthe game\'s own, with the substitutions')
    else:
        lines += ['# soundfont\t%s' % os.path.basename(os.path.realpath(soundfont)),
                  '# bytes\t%d' % os.path.getsize(soundfont),
                  '# sha256\t%s' % sha256(soundfont)]
    lines += ['# notes\t%d-%d' % (first, last),
              '# ok within %.0f c; pitchless below clarity %.2f' % (pitch.OK_CENTS, pitch.CLARITY_MIN),
              '# program\tnote\tclass\tyin_cents\tspectral_cents\tclarity']
    for (program, note), m in sorted(results.items()):
        fields = (program, note, m.kind, figure(m.yin_cents), figure(m.spectral_cents), m.clarity)
        lines.append('%d\t%d\t%s\t%s\t%s\t%.3f' % fields)
    return lines


def read_table(path):
    """{(program, note): (class, yin_cents, spectral_cents, clarity)} and the header's fields."""
    cells = {}
    header = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('#'):
                parts = line[2:].split('\t')
                if len(parts) == 2:
                    header[parts[0]] = parts[1]
                continue
            program, note, kind, yin_cents, spectral_cents, clarity = line.split('\t')
            cells[int(program), int(note)] = (kind, None if yin_cents == '-' else float(yin_cents),
                                              None if spectral_cents == '-' else float(spectral_cents),
                                              float(clarity))
    return cells, header


def counts(results):
    tally = {kind: 0 for kind in pitch.CLASSES}
    for m in results.values():
        tally[m.kind] += 1
    return tally


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('soundfont', nargs='?')
    parser.add_argument('--renderer', required=False, help='the pitch_render executable')
    parser.add_argument('--output', help='write the table here instead of stdout')
    parser.add_argument('--first', type=int, default=FIRST_NOTE)
    parser.add_argument('--last', type=int, default=LAST_NOTE)
    parser.add_argument('--jobs', type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument('--self-check', action='store_true', help='only check the measure')
    parser.add_argument('--game', action='store_true', help="measure the game's own sound")
    args = parser.parse_args()

    failures = self_check()
    if failures:
        print('pitch_survey: the measure fails on synthetic tones, no soundfont is surveyed:', file=sys.stderr)
        for line in failures:
            print('  ' + line, file=sys.stderr)
        return 1
    if args.self_check:
        print('pitch_survey: the measure is right on %d synthetic tones' % len(synthetic_cases()))
        return 0
    if args.game:
        args.soundfont = GAME
    if not args.soundfont or not args.renderer:
        parser.error('a soundfont (or --game) and --renderer are needed')

    started = time.monotonic()
    cells = [(p, n) for p in range(PROGRAMS) for n in range(args.first, args.last + 1)]
    results = measure(args.renderer, args.soundfont, cells, args.jobs, args.first, args.last)
    seconds = time.monotonic() - started
    lines = table_lines(args.soundfont, results, args.first, args.last)
    if args.output:
        with open(args.output, 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
    else:
        print('\n'.join(lines))
    tally = counts(results)
    print('%d cells in %.0f s: ' % (len(results), seconds) +
          ', '.join('%s %d' % (kind, tally[kind]) for kind in pitch.CLASSES), file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main())
