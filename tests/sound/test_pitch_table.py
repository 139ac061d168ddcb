"""The committed pitch table against the installed default soundfont: a fixed sample of cells, every
class among them, rendered and measured again must agree with the table; the measure itself must be
right on the survey's synthetic tones; and the game's own sound, the faulty cells taken from
elsewhere, must sound the notes asked."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.environ['VELMORA_SOURCE_DIR'], 'tools', 'pitch_survey'))
import pitch_survey  # noqa: E402

# The table of the FluidSynth the game is built with (res/pitch/fluidsynth-MAJOR.MINOR/).
TABLE = os.path.join(os.environ['VELMORA_PITCH_TABLE_DIR'], 'FluidR3_GM.tsv')
TABLE_MEASURED = os.environ.get('VELMORA_PITCH_TABLE_MEASURED') == 'ON'
SOUNDFONT = '/usr/share/sounds/sf2/default-GM.sf2'
SECOND_SOUNDFONT = '/usr/share/sounds/sf2/TimGM6mb.sf2'
RENDERER = os.environ['VELMORA_PITCH_RENDER']
# (program, note, class in the table)
SAMPLE = [
    (0, 60, 'ok'), (0, 83, 'ok'), (20, 60, 'ok'), (27, 64, 'ok'), (42, 60, 'ok'), (43, 48, 'ok'),
    (106, 64, 'ok'), (107, 66, 'ok'), (52, 72, 'ok'),
    (52, 62, 'off'), (78, 64, 'off'), (13, 62, 'off'), (40, 83, 'off'),
    (16, 60, 'wrong'), (17, 64, 'wrong'), (19, 73, 'wrong'), (31, 67, 'wrong'), (86, 60, 'wrong'),
    (106, 67, 'wrong'), (114, 60, 'wrong'), (116, 60, 'wrong'),
    (47, 60, 'pitchless'), (55, 60, 'pitchless'), (115, 64, 'pitchless'), (122, 60, 'pitchless'),
    (127, 72, 'pitchless'),
    (43, 60, 'silent'), (43, 72, 'silent'), (58, 80, 'silent'), (67, 76, 'silent'),
]

# Faulty cells of the sample that nothing can mend: neither the second soundfont nor any program of
# the family is ok there.
LEFT_AS_IS = [(116, 60)]


class PitchTableTest(unittest.TestCase):
    def test_measure_is_right_on_synthetic_tones(self):
        self.assertEqual(pitch_survey.self_check(), [])

    def test_sample_agrees_with_the_table(self):
        cells, header = pitch_survey.read_table(TABLE)
        if not os.path.exists(SOUNDFONT):
            self.skipTest('needs fluid-soundfont-gm (%s is missing)' % SOUNDFONT)
        if pitch_survey.sha256(SOUNDFONT) != header['sha256']:
            self.skipTest('needs the soundfont the table was measured on (%s is another file)' % SOUNDFONT)
        if not TABLE_MEASURED:
            self.skipTest('needs a table measured with the FluidSynth the game is built with (the pitch_table target)')
        self.assertEqual([(p, n, cells[p, n][0]) for p, n, _ in SAMPLE], SAMPLE,
                         'the sample no longer holds every class as the table says')
        first, last = (int(n) for n in header['notes'].split('-'))
        measured = pitch_survey.measure(RENDERER, SOUNDFONT, [(p, n) for p, n, _ in SAMPLE], first=first, last=last)
        for program, note, kind in SAMPLE:
            with self.subTest(program=program, note=note):
                m = measured[program, note]
                _, yin_cents, spectral_cents, clarity = cells[program, note]
                self.assertEqual(m.kind, kind)
                if spectral_cents is not None:
                    self.assertAlmostEqual(m.spectral_cents, spectral_cents, delta=0.2)
                    self.assertAlmostEqual(m.yin_cents, yin_cents, delta=0.2)
                self.assertAlmostEqual(m.clarity, clarity, delta=0.002)

    def test_the_game_sounds_the_notes_the_table_finds_faulty(self):
        if not os.path.exists(SOUNDFONT) or not os.path.exists(SECOND_SOUNDFONT):
            self.skipTest('needs fluid-soundfont-gm and timgm6mb-soundfont')
        faulty = [(p, n) for p, n, kind in SAMPLE if kind in ('off', 'wrong', 'silent') and (p, n) not in LEFT_AS_IS]
        measured = pitch_survey.measure(RENDERER, pitch_survey.GAME, faulty)
        for program, note in faulty:
            with self.subTest(program=program, note=note):
                self.assertEqual(measured[program, note].kind, 'ok', measured[program, note])


if __name__ == '__main__':
    unittest.main()
