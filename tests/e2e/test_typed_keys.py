"""The letter keys as a player presses them: real key presses and releases through the X server
play the keyboard picture's keys."""

import time
import unittest

from harness import audio, images, layout
from harness.assertions import clean_take
from harness.desktop import Desktop
from harness.question import play_until_heard
from harness.settings import BINARY
from test_game import CLARINET, CLARINET_END_BIAS_MS, HOLD_SECONDS, HOLD_SLACK_MS, VERDICTS

# Past the X server's auto-repeat delay (660 ms by default), so the held key repeats.
REPEAT_HOLD_SECONDS = 1.0
# A letter's release waits this long for the press that would make it an auto-repeat.
REPEAT_GAP_MS = 15


class TypedKeysTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.recorder = self.desktop.recorder
        self.game = self.desktop.start_game(BINARY)
        # The question's pitch is read from the recording: a random question instrument may be an
        # unpitched or barely sounding one, so the question is the clarinet.
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.wait_for_synthesizer()
        # The clarinet holds its level, so the note's length shows the hold's; Tab then takes the
        # focus from the list's edit field, where the letters would type.
        self.game.choose_entry(layout.KEYBOARD_LIST, CLARINET)
        self.game.keys("Tab")

    def wait_for_synthesizer(self):
        """The synthesizer loads after the window shows and drops notes until then: a short tap on
        a key that picks nothing (the upper part of a white key) cannot tell, so Play is tried."""
        heard = play_until_heard(self.game, self.recorder, note=True)
        if heard is None:
            self.fail("Play never sounded")
        recording, found = heard
        self.question = audio.pitch(recording[found.onset:found.end])[0]

    def hold_letter(self, letter, seconds, during=None):
        """Holds a letter key `seconds` (timed by one xdotool run) and returns the recording from
        just before the press to the silence after the release. `during` names a modifier key
        that goes down halfway through the hold and up after the letter."""
        self.game.xdotool("windowfocus", "--sync", self.game.window)
        if during is None:
            steps = ["keydown", letter, "sleep", f"{seconds:.3f}", "keyup", letter]
        else:
            half = f"{seconds / 2:.3f}"
            steps = ["keydown", letter, "sleep", half, "keydown", during, "sleep", half, "keyup", letter,
                     "sleep", "0.1", "keyup", during]

        def take():
            mark = self.recorder.quiet_mark()
            self.game.xdotool(*steps)
            onset = self.recorder.wait_for_sound(mark, timeout=3)
            return self.recorder.mono(mark, self.recorder.wait_for_silence(onset, timeout=10))
        return clean_take(take, letter)

    def test_letters_play_and_answer(self):
        """A held letter shows its key red, sounds its note for as long as it is held, once even
        when the X server repeats the key, and leaves the key picked for Judge."""
        rows = [
            # letter, key, hold
            ("a", 0, HOLD_SECONDS),
            ("k", 12, REPEAT_HOLD_SECONDS),
        ]
        for letter, key, seconds in rows:
            with self.subTest(letter):
                recording, found = self.hold_letter(letter, seconds)
                images.assert_picture(self.game, 200 + key, f"letter {letter}.png")
                heard, frequency = audio.pitch(recording[found.onset:found.end])
                print(f"{letter}: held {seconds * 1000:.0f} ms, sounded {found.seconds * 1000:.1f} ms "
                      f"at {frequency:.1f} Hz")
                self.assertEqual(heard, layout.LOWEST_NOTE + key)
                held_ms = seconds * 1000
                self.assertAlmostEqual(found.seconds * 1000, held_ms + REPEAT_GAP_MS + CLARINET_END_BIAS_MS,
                                       delta=HOLD_SLACK_MS)
                self.assertTrue(self.game.control_enabled("判定"))
                mark = self.recorder.mark()
                self.game.click(layout.JUDGE)
                box = self.game.wait_for_box()
                try:
                    question = self.question
                    expected = ("correct" if question == layout.LOWEST_NOTE + key else
                                "higher" if question > layout.LOWEST_NOTE + key else "lower")
                    self.assertEqual(box["texts"], [VERDICTS[expected]])
                finally:
                    self.game.dismiss_box(box)
                # The next letter's recording must not hold the verdict's feedback sound.
                self.recorder.wait_until_played(mark)

    def test_modifier_pressed_during_a_hold_leaves_no_note_on(self):
        """A letter's note ends with its release also when Ctrl, Alt or Super went down while it
        was held, and the release came with that modifier."""
        for modifier in ("ctrl", "alt", "super"):
            with self.subTest(modifier):
                recording, found = self.hold_letter("k", HOLD_SECONDS, during=modifier)
                print(f"k held {HOLD_SECONDS * 1000:.0f} ms with {modifier} pressed during the hold: "
                      f"sounded {found.seconds * 1000:.1f} ms")
                # The modifier's own step makes xdotool's hold a little longer than `seconds`; a
                # note left on would sound until the letter is tapped again.
                self.assertGreater(found.seconds, HOLD_SECONDS)
                self.assertLess(found.seconds * 1000,
                                HOLD_SECONDS * 1000 + REPEAT_GAP_MS + CLARINET_END_BIAS_MS + 2 * HOLD_SLACK_MS)

    def test_letters_type_into_a_lists_edit_field(self):
        """With a list's edit field focused the letters type there and play nothing."""
        x, y, _, height = layout.QUESTION_LIST
        self.game.press((x + 20, y + height // 2))
        self.game.xdotool("key", "ctrl+a")
        mark = self.recorder.mark()
        self.game.xdotool("keydown", "a", "sleep", "0.3", "keyup", "a")
        time.sleep(0.3)  # nothing to wait for: silence is what should follow
        self.assertLess(audio.peak_db(self.recorder.mono(mark)), audio.SILENCE_DB)
        images.assert_picture(self.game, 101, "typed.png")
        names = [row["name"] for row in self.game.accessible_tree()]
        self.assertIn("a", names, "the letter did not reach the edit field")


if __name__ == "__main__":
    unittest.main()
