"""What a played round leaves under HOME: nothing while keeping the history is off (the default),
and only the history file when the player turned it on."""

import os
import sqlite3
import unittest

from harness import layout
from harness.desktop import Desktop
from harness.question import play_until_heard
from harness.settings import BINARY
from test_game import CLARINET

HISTORY = os.path.join(".local", "share", "velmora", "history.sqlite")
SETTING = os.path.join(".config", "velmora", "velmora.conf")


def listing(home):
    """Every folder and file under `home`, relative to it."""
    found = set()
    for folder, dirs, files in os.walk(home):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(folder, name), home))
    return found


class NothingKeptTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.home = self.desktop.env["HOME"]

    def judge(self, game, key):
        game.hold(layout.key_point(key), 0.2)
        game.wait_until_enabled("判定")
        game.click(layout.JUDGE)
        game.dismiss_box(game.wait_for_box())

    def play_a_round(self):
        """Three questions: one played and judged, one judged twice, one changed away unjudged;
        then Esc. Returns the game's stderr lines."""
        game = self.desktop.start_game(BINARY)
        # Every note of the octave sounds on the clarinet (the default soundfont's contrabass,
        # which a random draw may give, has no sound for them and says so on stderr).
        game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.assertIsNotNone(play_until_heard(game, self.desktop.recorder), "Play never sounded")
        self.judge(game, 4)
        game.click(layout.CHANGE)
        play_until_heard(game, self.desktop.recorder)
        self.judge(game, 7)
        self.judge(game, 9)
        game.click(layout.CHANGE)
        play_until_heard(game, self.desktop.recorder)
        game.escape()
        self.assertEqual(game.wait_for_exit(20), 0)
        return game.stderr_lines()

    def test_keeping_off_writes_nothing_under_home(self):
        before = listing(self.home)
        stderr = self.play_a_round()
        after = listing(self.home)
        print(f"under HOME before the round: {sorted(before)}, after: {sorted(after)}")
        self.assertEqual(sorted(after - before), [], "the game wrote under HOME")
        self.assertEqual(stderr, [])

    def test_keeping_on_writes_only_the_history(self):
        os.makedirs(os.path.join(self.home, os.path.dirname(SETTING)))
        with open(os.path.join(self.home, SETTING), "w", encoding="utf-8") as f:
            f.write("[history]\nkeep=true\n")
        before = listing(self.home)
        stderr = self.play_a_round()
        created = sorted(listing(self.home) - before)
        allowed = {".local", os.path.join(".local", "share"), os.path.dirname(HISTORY), HISTORY}
        self.assertIn(HISTORY, created)
        self.assertEqual([c for c in created if c not in allowed], [], "more than the history")
        with sqlite3.connect(os.path.join(self.home, HISTORY)) as db:
            rows = db.execute("SELECT answered_note, judge_count, answer_ms IS NOT NULL FROM answers "
                              "ORDER BY id").fetchall()
            version = db.execute("PRAGMA user_version").fetchone()[0]
        self.assertEqual(version, 2)
        self.assertEqual([(note, count, timed) for note, count, timed in rows],
                         [(layout.LOWEST_NOTE + 4, 1, 1), (layout.LOWEST_NOTE + 7, 2, 1)],
                         "the unjudged question is no answer; the second was judged twice")
        self.assertEqual(stderr, [])


if __name__ == "__main__":
    unittest.main()
