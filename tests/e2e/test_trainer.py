"""The trainer as simulated players meet it, through the real game, its sound recorded: F3 opens
the trainer's window, a practice session plays its trials (a masking sound, a silent gap, the
question once), and the first key after the question's onset is the answer."""

import random
import re
import unittest

from harness import audio, layout
from harness.desktop import Desktop
from harness.processes import wait_until
from harness.question import play_until_heard
from harness.settings import BINARY
from harness.soundserver import RATE
from test_game import CLARINET

SCREEN = "1600x1000x24"
TRAINER_CAPTION = "Velmora のトレーナー"
# The letter that presses each key of the picture, by key index (a pitch class on the lower keys).
LETTERS = "awsedftgyhujk"
# The trainer's questions lie in octaves 3 to 5.
LOWEST_QUESTION = 48
HIGHEST_QUESTION = 83
# How much of the question the knower listens to before answering.
LISTEN_SECONDS = 0.25
# A pitch class's accuracy and count as the trainer's window shows them: "100%（3 回）".
FIGURE = re.compile(r"^(\d+)%（(\d+) 回）$")


class TrainerTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self, screen=SCREEN)
        self.recorder = self.desktop.recorder
        self.game = self.desktop.start_game(BINARY)
        # The synthesizer loads after the window shows: the designed game's Play tells when, on the
        # clarinet (a random question instrument may barely sound), and Tab takes the focus from
        # the list's edit field, where the letters would type.
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.game.keys("Tab")
        if play_until_heard(self.game, self.recorder) is None:
            self.fail("Play never sounded")
        self.recorder.quiet_mark()
        self.game.keys("F3")
        self.trainer = self.game.wait_for_window_named(f"^{TRAINER_CAPTION}$")

    # --- steps

    def start_practice(self):
        self.game.keys("alt+s", window=self.trainer)

    def next_question(self, during_mask=None):
        """Waits through a trial's mask and gap until its question sounds; returns the question's
        onset frame. `during_mask` runs once the mask is heard."""
        mask = self.recorder.wait_for_sound(self.recorder.mark(), timeout=15)
        if during_mask:
            during_mask()
        gap = self.recorder.wait_for_silence(mask, timeout=10, quiet_seconds=0.5)
        return self.recorder.wait_for_sound(gap, timeout=10)

    def heard_pitch_class(self, onset):
        self.recorder.wait_for_frames(onset + int(LISTEN_SECONDS * RATE), timeout=5)
        note, _ = audio.pitch(self.recorder.mono(onset, onset + int(LISTEN_SECONDS * RATE)),
                              LOWEST_QUESTION, HIGHEST_QUESTION)
        return note % 12

    def answer(self, pitch_class):
        self.game.keys(LETTERS[pitch_class])

    def figures(self):
        """{pitch class name: (accuracy %, answers)} from the trainer's table."""
        rows = self.game.accessible_tree()
        cells = [row["name"] for row in rows if row["role"] == "table cell"]
        shown = {}
        for i, name in enumerate(cells):
            found = FIGURE.match(name)
            if found and i > 0:
                shown[cells[i - 1]] = (int(found.group(1)), int(found.group(2)))
        return shown

    def wait_for_answers(self, count):
        return wait_until(lambda: (lambda f: f if sum(n for _, n in f.values()) >= count else None)(self.figures()),
                          20, interval=0.2, what=f"{count} answers in the trainer's window")

    def right_answers(self, figures):
        return sum(round(percent * count / 100) for percent, count in figures.values())

    # --- the players

    def test_knower_scores_and_early_keys_are_only_counted(self):
        """A player who names the question's pitch from the first quarter second of it answers
        within the window and scores; the C pressed during each mask is only counted, or every F♯
        question would be answered C."""
        trials = 10
        self.start_practice()
        for _ in range(trials):
            onset = self.next_question(during_mask=lambda: self.answer(0))
            self.answer(self.heard_pitch_class(onset))
        figures = self.wait_for_answers(trials)
        self.assertEqual(sum(n for _, n in figures.values()), trials, figures)
        self.assertGreaterEqual(self.right_answers(figures), 9, figures)
        self.assertEqual(set(figures), {"ド", "ファ#"}, figures)

    def test_guesser_is_scored_by_the_pitch_class_it_pressed(self):
        """A player who presses one of the picture's thirteen keys at random after each question's
        onset is right only where the key's pitch class is the question's, in whatever octave each
        lies (the upper C is a C): about one time in twelve."""
        trials = 10
        # Its draws hold a C, an upper C and an F♯ among other keys.
        guesses = random.Random(19)
        matched = 0
        self.start_practice()
        for _ in range(trials):
            # Heard first: the answer stops the question.
            heard = self.heard_pitch_class(self.next_question())
            key = guesses.randrange(13)
            self.game.keys(LETTERS[key])
            matched += key % 12 == heard
        figures = self.wait_for_answers(trials)
        self.assertEqual(sum(n for _, n in figures.values()), trials, figures)
        self.assertEqual(self.right_answers(figures), matched, figures)

    def test_matcher_cannot_try_keys(self):
        """A player who tries keys upwards from C until one sounds like the question commits the
        first one: it sounds nothing to compare, so every F♯ is wrong."""
        trials = 6
        self.start_practice()
        for _ in range(trials):
            self.next_question()
            for pitch_class in range(3):
                self.answer(pitch_class)
        figures = self.wait_for_answers(trials)
        self.assertEqual(sum(n for _, n in figures.values()), trials, figures)
        self.assertEqual(figures.get("ファ#", (0, 0))[0], 0, figures)
        if "ド" in figures:
            self.assertEqual(figures["ド"][0], 100, figures)
        # Esc in the game's window ends the session; the game goes on.
        self.game.escape()
        self.game.check_running()


if __name__ == "__main__":
    unittest.main()
