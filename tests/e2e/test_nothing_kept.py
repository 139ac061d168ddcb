"""What a played round leaves under HOME and in /dev/shm: nothing while keeping the history is off
(the default), with or without a JACK server, and only the history file when the player turned it
on. HOME holds no sound server cookie, so libpulse would make one there (~/.config/pulse/cookie)
if the game let it."""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import unittest

from harness import layout
from harness.desktop import Desktop
from harness.question import play_until_heard
from harness.settings import BINARY
from test_game import CLARINET

HISTORY = os.path.join(".local", "share", "velmora", "history.sqlite")
SETTING = os.path.join(".config", "velmora", "velmora.conf")
SHM = "/dev/shm"
# Holds the SQLite file named by its argument in an exclusive lock until its input ends.
LOCK_HOLDER = ("import sqlite3, sys\n"
               "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
               "c.execute('BEGIN EXCLUSIVE')\n"
               "print('locked', flush=True)\n"
               "sys.stdin.read()\n")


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

    def keeping_off_writes_nothing(self):
        # The harness's own recorder, a libpulse client with this HOME, made a cookie there.
        shutil.rmtree(os.path.join(self.home, ".config", "pulse"))
        before, shm_before = listing(self.home), listing(SHM)
        stderr = self.play_a_round()
        after, shm_after = listing(self.home), listing(SHM)
        print(f"under HOME before the round: {sorted(before)}, after: {sorted(after)}")
        print(f"in {SHM} before the round: {sorted(shm_before)}, after: {sorted(shm_after)}")
        self.assertEqual(sorted(after - before), [], "the game wrote under HOME")
        self.assertEqual(sorted(shm_after - shm_before), [], f"the game left something in {SHM}")
        self.assertEqual(stderr, [])

    def test_keeping_off_writes_nothing(self):
        self.keeping_off_writes_nothing()

    def test_keeping_off_writes_nothing_beside_a_jack_server(self):
        self.desktop.start_jack()
        self.keeping_off_writes_nothing()

    def keep_on(self):
        os.makedirs(os.path.join(self.home, os.path.dirname(SETTING)))
        with open(os.path.join(self.home, SETTING), "w", encoding="utf-8") as f:
            f.write("[history]\nkeep=true\n")

    def judged_behind_a_lock(self):
        """Keeping on, the history locked by another program from before the game's start, two
        questions judged. Returns the game and the program holding the lock."""
        self.keep_on()
        history = os.path.join(self.home, HISTORY)
        os.makedirs(os.path.dirname(history))
        holder = subprocess.Popen([sys.executable, "-c", LOCK_HOLDER, history], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        self.addCleanup(holder.kill)
        self.assertEqual(holder.stdout.readline().strip(), "locked")
        game = self.desktop.start_game(BINARY)
        game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.assertIsNotNone(play_until_heard(game, self.desktop.recorder), "Play never sounded")
        self.judge(game, 4)
        game.click(layout.CHANGE)
        play_until_heard(game, self.desktop.recorder)
        self.judge(game, 7)
        return game, holder

    def test_sigterm_after_the_lock_is_gone_keeps_the_answers_waiting(self):
        game, holder = self.judged_behind_a_lock()
        holder.stdin.close()
        self.assertEqual(holder.wait(10), 0)
        game.process.popen.send_signal(signal.SIGTERM)
        self.assertEqual(game.wait_for_exit(20), 0)
        with sqlite3.connect(os.path.join(self.home, HISTORY)) as db:
            notes = [row[0] for row in db.execute("SELECT answered_note FROM answers ORDER BY id")]
        self.assertEqual(notes, [layout.LOWEST_NOTE + 4, layout.LOWEST_NOTE + 7], "the last try wrote them")
        lines = game.stderr_lines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("is locked by another program", lines[0])

    def test_sighup_with_the_lock_held_names_the_answers_lost(self):
        game, holder = self.judged_behind_a_lock()
        game.process.popen.send_signal(signal.SIGHUP)
        self.assertEqual(game.wait_for_exit(20), 0)
        lines = game.stderr_lines()
        self.assertEqual(len(lines), 2, lines)
        self.assertIn(f"the history file {os.path.join(self.home, HISTORY)} did not take 2 of this run's answers",
                      lines[1])

    def test_a_lost_x_server_still_names_the_answers_lost(self):
        """Qt ends the game with exit(1) when the X server goes, which runs no destructor."""
        game, holder = self.judged_behind_a_lock()
        self.desktop.x.process.kill(signal.SIGKILL)
        self.assertEqual(game.wait_for_exit(20), 1)
        self.assertIn(f"velmora: the history file {os.path.join(self.home, HISTORY)} did not take 2 of this run's "
                      "answers", game.stderr_text())

    def test_keeping_on_writes_only_the_history(self):
        self.keep_on()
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
        self.assertEqual(version, 3)
        self.assertEqual([(note, count, timed) for note, count, timed in rows],
                         [(layout.LOWEST_NOTE + 4, 1, 1), (layout.LOWEST_NOTE + 7, 2, 1)],
                         "the unjudged question is no answer; the second was judged twice")
        self.assertEqual(stderr, [])


if __name__ == "__main__":
    unittest.main()
