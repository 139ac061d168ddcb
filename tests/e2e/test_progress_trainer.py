"""The progress window's trainer page as the real game feeds it: with the progress window (F2) and
the trainer's window (F3) open, a test block's answer stays out of sight in both while the test
runs (it gives no feedback), and the page shows the test once the block has ended."""

import re
import unittest

from harness import layout
from harness.desktop import Desktop
from harness.processes import wait_until
from harness.question import play_until_heard
from harness.settings import BINARY
from test_game import CLARINET

SCREEN = "1600x1000x24"
PROGRESS_CAPTION = "Velmora の成績"
TRAINER_CAPTION = "Velmora のトレーナー"
TRAINER_TAB = "トレーナー(T)"
TEST_CHART = "テストの正解率 (フィードバックなし)"
# One test trial answered: "2027-01-05: 1 / 1 正解 (100%)、…".
ONE_TRIAL = re.compile(r"^\d{4}-\d\d-\d\d: [01] / 1 正解 ")
# The trainer's window before any test or instrument has a result.
TRAINER_NO_TESTS = "テスト: まだありません"
TRAINER_NO_TIMBRES = "音色ごとの正答: まだありません"
# A test's masking sound lasts 10 to 20 s before its first question.
TEST_MASK_SECONDS = 20


class ProgressTrainerTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self, screen=SCREEN)
        self.recorder = self.desktop.recorder
        self.game = self.desktop.start_game(BINARY)
        # The synthesizer loads after the window shows: Play on the clarinet tells when; Tab takes
        # the focus from the list's edit field, where the letters would type.
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.game.keys("Tab")
        if play_until_heard(self.game, self.recorder) is None:
            self.fail("Play never sounded")
        self.recorder.quiet_mark()

    def rows(self, role):
        return [row for row in self.game.accessible_tree() if row["role"] == role]

    def trainer_tab_shown(self):
        return any(row["name"] == TRAINER_TAB for row in self.rows("page tab"))

    def shown_tests(self):
        return next((row["description"] for row in self.game.accessible_tree() if row["name"] == TEST_CHART), None)

    def test_a_test_shows_on_the_trainer_page_only_once_it_ends(self):
        self.game.keys("F2")
        self.game.wait_for_window_named(f"^{PROGRESS_CAPTION}$")
        self.game.keys("F3")
        trainer = self.game.wait_for_window_named(f"^{TRAINER_CAPTION}$")
        self.assertFalse(self.trainer_tab_shown(), "no trial of the trainer yet: the game's page alone")

        self.game.keys("alt+t", window=trainer)
        mask = self.recorder.wait_for_sound(self.recorder.mark(), timeout=15)
        gap = self.recorder.wait_for_silence(mask, timeout=TEST_MASK_SECONDS + 10, quiet_seconds=0.5)
        self.recorder.wait_for_sound(gap, timeout=10)
        self.game.keys("a")
        wait_until(lambda: any(row["name"].startswith("テスト中") for row in self.rows("label")), 10,
                   what="the trial kept")
        # The page follows a kept trial through a queued call, long done by the next read of the tree.
        self.assertFalse(self.trainer_tab_shown(), "the running test's answer is shown")
        self.assertIsNone(self.shown_tests())
        # Nor does the trainer's own window count it yet.
        labels = [row["name"] for row in self.rows("label")]
        self.assertIn(TRAINER_NO_TESTS, labels)
        self.assertIn(TRAINER_NO_TIMBRES, labels)

        self.game.keys("alt+s", window=trainer)
        wait_until(self.trainer_tab_shown, 10, what="the trainer's page")
        self.assertRegex(self.shown_tests(), ONE_TRIAL)
        self.game.escape()
        self.game.wait_for_exit()


if __name__ == "__main__":
    unittest.main()
