"""The instruments whose notes the default soundfont sounds wrong or not at all, played in the real
game: a key pressed on the picture, and the question heard through Play, sound the note they name at
its octave (YIN over the sustained part of the recording, within 25 cents)."""

import math
import unittest

from harness import audio, layout, pitch
from harness.assertions import clean_take
from harness.desktop import Desktop
from harness.question import play_until_heard
from harness.settings import BINARY

PIANO = 0
CLARINET = 71
CONTRABASS = 43
HOLD_SECONDS = 0.6
# The sustained part of a held key: from 50 ms after its onset to just before its release.
SUSTAIN_FROM = 0.05
SUSTAIN_TO = HOLD_SECONDS - 0.05


def heard_cents(recording, found, note, seconds):
    """YIN's frequency over the note's sustained part, in cents from `note`, and its clarity."""
    part = recording[found.onset + int(SUSTAIN_FROM * audio.RATE):found.onset + int(seconds * audio.RATE)]
    frequency, clarity = pitch.yin(part, audio.RATE)
    return pitch.cents(frequency, pitch.note_frequency(note)), clarity


class PitchTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.recorder = self.desktop.recorder
        self.game = self.desktop.start_game(BINARY)

    def play(self):
        heard = play_until_heard(self.game, self.recorder, note=True)
        if heard is None:
            self.fail("Play never sounded")
        return heard

    def hold_key(self, key):
        mark = self.recorder.quiet_mark()
        self.game.hold(layout.key_point(key), HOLD_SECONDS)
        try:
            onset = self.recorder.wait_for_sound(mark, timeout=1)
        except TimeoutError:
            return self.recorder.mono(mark)
        end = self.recorder.wait_for_silence(onset, timeout=10)
        return self.recorder.mono(mark, end)

    def test_keys_of_mended_instruments(self):
        """E4 on the contrabass (no samples there), C4 on the drawbar organ (two octaves low) and F♯4
        on the shamisen (an octave high) sound their own notes."""
        # Play tells when the synthesizer is ready.
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.play()
        program = PIANO
        for name, keyboard_program, key in (("E4 on the contrabass", CONTRABASS, 4),
                                            ("C4 on the drawbar organ", 16, 0),
                                            ("F♯4 on the shamisen", 106, 6)):
            with self.subTest(name):
                self.game.choose_entry(layout.KEYBOARD_LIST, keyboard_program - program)
                program = keyboard_program
                note = layout.LOWEST_NOTE + key
                recording, found = clean_take(lambda: self.hold_key(key), name)
                self.assertIsNotNone(found, "the key did not sound")
                cents, clarity = heard_cents(recording, found, note, SUSTAIN_TO)
                print(f"{name}: {cents:+.1f} cents from note {note}, clarity {clarity:.3f}")
                self.assertLess(abs(cents), pitch.OK_CENTS)

    def test_question_on_the_contrabass(self):
        """With the contrabass as the question's instrument, Play sounds a note of the octave at its
        own pitch, and picking the key heard is judged right."""
        self.game.choose_entry(layout.QUESTION_LIST, CONTRABASS + 1)
        recording, found = self.play()
        self.assertIsNotNone(found, "the question did not sound")
        frequency, clarity = pitch.yin(recording[found.onset + int(SUSTAIN_FROM * audio.RATE):
                                                 found.onset + int(0.9 * audio.RATE)], audio.RATE)
        note = round(69 + 12 * math.log2(frequency / 440.0))
        cents = pitch.cents(frequency, pitch.note_frequency(note))
        print(f"question: {frequency:.1f} Hz, note {note} {cents:+.1f} cents, clarity {clarity:.3f}")
        self.assertLess(abs(cents), pitch.OK_CENTS)
        self.assertIn(note, range(layout.LOWEST_NOTE, layout.LOWEST_NOTE + 13))
        self.hold_key(note - layout.LOWEST_NOTE)
        self.game.click(layout.JUDGE)
        box = self.game.wait_for_box()
        self.game.dismiss_box(box)
        self.assertEqual(box["texts"], ["正解！"])


if __name__ == "__main__":
    unittest.main()
