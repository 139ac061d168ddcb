"""The progress window as a learner meets it: F2 opens it beside the game, its check box keeps the
answers, and the next run's window and CSV export show them."""

import csv
import os
import unittest

from harness import audio, layout
from harness.desktop import Desktop
from harness.processes import wait_until
from harness.question import play_until_heard
from harness.settings import BINARY
from test_game import CLARINET

# Wide enough for the window to stand beside the dialog, as on a player's screen.
SCREEN = "1600x1000x24"
PROGRESS_CAPTION = "Velmora の成績"
CSV_CHOOSER_CAPTION = "CSV に書き出す"
# The letter that presses each key of the picture, by key index.
LETTERS = "awsedftgyhujk"
CSV_COLUMNS = ["answered_at", "question_note", "answered_note", "question_program", "keyboard_program",
               "correct", "error_semitones", "judge_count", "answer_ms", "mode", "octave", "onset_ms", "within_window",
               "level", "session_id", "keys_sounded", "plays_before_judge",
               "question_name", "answered_name"]


def grid(rows):
    """The confusion grid as the accessibility bus shows it: {asked name: [13 cell texts]}."""
    table = next(i for i, row in enumerate(rows) if row["role"] == "table" and row["name"] == "取り違えの表")
    cells = {}
    current = None
    for row in rows[table + 1:]:
        if row["depth"] <= rows[table]["depth"]:
            break
        if row["role"] == "table row header":
            current = cells.setdefault(row["name"], [])
        elif row["role"] == "table cell" and current is not None:
            current.append(row["name"])
    return cells


class ProgressTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self, screen=SCREEN)
        self.recorder = self.desktop.recorder
        self.home = os.path.join(self.desktop.runtime, "home")

    # --- steps

    def question(self, game):
        """Plays the question until it is heard and returns its note."""
        heard = play_until_heard(game, self.recorder, note=True)
        if heard is None:
            self.fail("Play never sounded")
        recording, found = heard
        return audio.pitch(recording[found.onset:found.end])[0]

    def judge(self, game):
        # A letter's release counts a moment after it arrives; Judge waits for it.
        game.wait_until_enabled("判定")
        game.click(layout.JUDGE)
        game.dismiss_box(game.wait_for_box())

    def open_progress(self, game):
        game.keys("F2")
        return game.wait_for_window_named(f"^{PROGRESS_CAPTION}$")

    # --- the test

    def test_three_answers_kept_shown_and_exported(self):
        """With keeping on, three questions (one right, one two semitones off, one judged twice)
        show in the next run's window, in its figures, bars and grid, and in its CSV."""
        game = self.desktop.start_game(BINARY)
        game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        game.keys("Tab")
        progress = self.open_progress(game)
        dialog = game.geometry()
        placed = game.geometry(progress)
        self.assertTrue(dialog[0] + dialog[2] <= placed[0] or placed[0] + placed[2] <= dialog[0],
                        f"the window {placed} covers the dialog {dialog}")
        # The window takes keys of its own: its check box, by its access key.
        game.keys("alt+k", window=progress)
        wait_until(lambda: os.path.exists(os.path.join(self.home, ".config", "velmora", "velmora.conf")), 10,
                   what="the setting to be written")

        first = self.question(game)
        # Letters typed into the dialog still play its keys while the window is open. Play leaves
        # the focus in a list's edit field, where letters type: into the lower one, then Tab.
        game.press(layout.edit_field(layout.KEYBOARD_LIST))
        game.keys("Tab", LETTERS[first - layout.LOWEST_NOTE])
        self.judge(game)

        game.click(layout.CHANGE)
        second = self.question(game)
        two_off = second + 2 if second + 2 <= layout.LOWEST_NOTE + 12 else second - 2
        game.press(layout.key_point(two_off - layout.LOWEST_NOTE))
        self.judge(game)

        game.click(layout.CHANGE)
        third = self.question(game)
        one_off = third + 1 if third + 1 <= layout.LOWEST_NOTE + 12 else third - 1
        game.press(layout.key_point(one_off - layout.LOWEST_NOTE))
        self.judge(game)
        game.press(layout.key_point(third - layout.LOWEST_NOTE))
        self.judge(game)
        game.escape()
        self.assertEqual(game.wait_for_exit(20), 0)

        game = self.desktop.start_game(BINARY)
        self.open_progress(game)
        rows = game.accessible_tree()
        labels = [row["name"] for row in rows if row["role"] == "label"]
        self.assertIn("答えた数: 3", labels)
        cells = grid(rows)
        names = list(cells)
        self.assertEqual(len(names), 13)
        expected = {}
        for asked, answered in ((first, first), (second, two_off), (third, one_off)):
            key = (names[asked - layout.LOWEST_NOTE], answered - layout.LOWEST_NOTE)
            expected[key] = expected.get(key, 0) + 1
        for name, row in cells.items():
            for column, text in enumerate(row):
                with self.subTest(asked=name, answered=names[column]):
                    self.assertEqual(text, str(expected.get((name, column), "")))
        bars = next(row["description"] for row in rows if row["name"] == "音ごとの正解率")
        tallies = {}
        for asked, answered in ((first, first), (second, two_off), (third, one_off)):
            right, total = tallies.get(asked, (0, 0))
            tallies[asked] = (right + (asked == answered), total + 1)
        for asked, (right, total) in tallies.items():
            self.assertIn(f"{names[asked - layout.LOWEST_NOTE]}: {total} 問中 {right} 問正解", bars)

        exported = os.path.join(self.home, "answers.csv")
        progress = game.wait_for_window_named(f"^{PROGRESS_CAPTION}$")
        game.keys("alt+e", window=progress)
        chooser = game.wait_for_window_named(f"^{CSV_CHOOSER_CAPTION}$")
        game.keys("ctrl+a", window=chooser)
        game.xdotool("type", "--delay", "10", exported)
        game.keys("Return", window=chooser)
        wait_until(lambda: os.path.exists(exported), 10, what="the CSV file")
        with open(exported, encoding="utf-8", newline="") as f:
            table = list(csv.reader(f))
        self.assertEqual(table[0], CSV_COLUMNS)
        self.assertEqual(len(table), 4, table)
        answers = [dict(zip(CSV_COLUMNS, row)) for row in table[1:]]
        self.assertEqual([(int(a["question_note"]), int(a["answered_note"])) for a in answers],
                         [(first, first), (second, two_off), (third, one_off)])
        # Named as the window's grid names them.
        self.assertEqual([(a["question_name"], a["answered_name"]) for a in answers],
                         [(names[asked - layout.LOWEST_NOTE], names[answered - layout.LOWEST_NOTE])
                          for asked, answered in ((first, first), (second, two_off), (third, one_off))])
        self.assertEqual([a["correct"] for a in answers], ["1", "0", "0"])
        self.assertEqual([int(a["error_semitones"]) for a in answers], [0, two_off - second, one_off - third])
        self.assertEqual([a["judge_count"] for a in answers], ["1", "1", "2"])
        self.assertEqual([a["question_program"] for a in answers], [str(CLARINET)] * 3)
        self.assertEqual([a["mode"] for a in answers], ["0"] * 3, "the game's answers")
        self.assertEqual([a["keys_sounded"] for a in answers], ["1"] * 3, "one key pressed before each first Judge")
        for a in answers:
            self.assertGreater(int(a["answer_ms"]), 0)
            self.assertRegex(a["answered_at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$")
        game.escape()
        self.assertEqual(game.wait_for_exit(20), 0)
        self.assertEqual(game.stderr_lines(), [])

    def test_destroyed_window_comes_back_on_f2(self):
        """Another client destroying the window (xdotool windowclose) leaves F2 working: a new
        window comes up, and the game still ends cleanly."""
        game = self.desktop.start_game(BINARY)
        destroyed = self.open_progress(game)
        # F2 at once, in the same xdotool run: it reaches the game with the old window's loss, and
        # the first F2 is enough.
        game.xdotool("windowfocus", "--sync", game.window)
        game.xdotool("windowclose", destroyed, "key", "F2")
        wait_until(lambda: destroyed not in self.visible_progress(game), 10, what="the window to go")
        wait_until(lambda: self.visible_progress(game), 10, what="a new progress window")
        # It stays once the game has answered the accessibility bus, so after the old loss's news.
        self.assertTrue(any(row["name"] == "日ごとの正解率と答えた数" for row in game.accessible_tree()))
        self.assertTrue(self.visible_progress(game), "the new window went with the old one's loss")
        game.escape()
        self.assertEqual(game.wait_for_exit(20), 0)
        self.assertEqual(game.stderr_lines(), [])

    @staticmethod
    def visible_progress(game):
        game.check_running()
        status, out = game.xdotool("search", "--onlyvisible", "--name", f"^{PROGRESS_CAPTION}$")
        return [int(w) for w in out.split()] if status == 0 else []


if __name__ == "__main__":
    unittest.main()
