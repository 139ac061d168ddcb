"""The trainer as simulated players meet it, through the real game, its sound recorded: F3 opens
the trainer's window, a practice session plays its trials (a masking sound, a silent gap, the
question once), and the first key after the question's onset is the answer. The players read
their scores where a learner reads them, in the trainer's window; docs/trainer.md gives the
figures they reach."""

import os
import random
import re
import sqlite3
import time
import unittest
from contextlib import closing

import numpy as np

from harness import audio, layout
from harness.desktop import Desktop
from harness.processes import wait_until
from harness.question import play_until_heard
from harness.settings import BINARY
from harness.soundserver import RATE
from test_game import CLARINET

SCREEN = "1600x1000x24"
TRAINER_CAPTION = "Velmora のトレーナー"
PROGRESS_CAPTION = "Velmora の成績"
# The letter that presses each key of the picture, by key index (a pitch class on the lower keys).
LETTERS = "awsedftgyhujk"
# The pitch classes as the trainer's window names them, C first.
NAMES = ["ド", "ド#", "レ", "レ#", "ミ", "ファ", "ファ#", "ソ", "ソ#", "ラ", "ラ#", "シ"]
# The trainer's questions lie in octaves 3 to 5; its masking sound's tones in octaves 2 to 6.
LOWEST_QUESTION = 48
HIGHEST_QUESTION = 83
LOWEST_MASK_TONE = 36
HIGHEST_MASK_TONE = 95
# How much of the question the knower listens to before answering.
LISTEN_SECONDS = 0.25
# The silence between a trial's masking sound and its question lasts at least a second; nothing
# else in a trial is silent this long (the chime outlasts the feedback, the buzzer leaves 0.15 s).
GAP_SECONDS = 0.6
# How long the anchor's memory of the last pitched sound before the question is.
LAST_SOUND_SECONDS = 0.1
# How long the feedback of a trial takes at most to reach the window after its key.
FEEDBACK_SECONDS = 5
# A pitch class's accuracy and count as the trainer's window shows them: "100%（3 回）".
FIGURE = re.compile(r"^(\d+)%（(\d+) 回）$")
# The training trials on the piano and the right ones among them: "…グランドピアノ: 3 / 10 正解".
PIANO = re.compile(r"^(\d+) / (\d+) 正解$")
# The feedback, which names the right note.
RIGHT_NAMED = re.compile(r"^(?:正解！ |不正解: 正しくは |時間切れの後の答え（数えません）: 正しくは |答えがありませんでした。正しくは )"
                         r"([^、\n]+)")
ALL_TWELVE_LEVEL = "レベル 11（出題中の音: 12）"
# libfaketime, which sets the game's wall clock back (Debian's package faketime): a session played
# two hours ago. The steady clock, which times the trials, stays true.
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
HOUR_MS = 3_600_000
HISTORY = os.path.join(".local", "share", "velmora", "history.sqlite")
TWO_HOURS_AGO = {"LD_PRELOAD": FAKETIME_LIBRARY, "FAKETIME": "-2h", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


class Shown:
    """What the trainer's window shows, read once through the accessibility bus."""

    def __init__(self, rows):
        labels = [row["name"] for row in rows if row["role"] == "label"]
        self.labels = labels
        cells = [row["name"] for row in rows if row["role"] == "table cell"]
        self.figures = {}
        for i, name in enumerate(cells):
            found = FIGURE.match(name)
            if found and i > 0:
                self.figures[cells[i - 1]] = (int(found.group(1)), int(found.group(2)))
        self.right = self.trials = 0
        for label in labels:
            # "音色ごとの正答:\n生のグランドピアノ: 3 / 10 正解、…"; a test's entries carry "（テスト）".
            for line in re.split("\n|、", label)[1:] if label.startswith("音色ごとの正答:") else []:
                found = PIANO.match(line.split(": ", 1)[-1])
                if found:
                    self.right += int(found.group(1))
                    self.trials += int(found.group(2))
        self.named = None
        for label in labels:
            found = RIGHT_NAMED.match(label)
            if found and found.group(1) in NAMES:
                self.named = NAMES.index(found.group(1))

    def label(self, prefix):
        return next((text for text in self.labels if text.startswith(prefix)), None)


class TrainerTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self, screen=SCREEN)
        self.recorder = self.desktop.recorder
        self.started = time.monotonic()

    def tearDown(self):
        print(f"\n{self.id().split('.')[-1]}: {time.monotonic() - self.started:.0f} s", flush=True)

    def start_game(self, env=None):
        """Starts the game (on `env`'s clock), waits until its synthesizer sounds and opens the
        trainer's window."""
        self.game = self.desktop.start_game(BINARY, env=env)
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
        # The kept trials come from the history's thread; the window starts nothing before.
        wait_until(lambda: any(row["role"] == "push button" and row["name"].startswith("練習を始める")
                               and row["enabled"] for row in self.game.accessible_tree()), 20,
                   interval=0.2, what="the kept trials to come")

    # --- steps

    def start_practice(self):
        """Starts a practice session; returns where in the recording its first trial comes after."""
        start = self.recorder.quiet_mark()
        self.game.keys("alt+s", window=self.trainer)
        return start

    def stop_practice(self, key="alt+s"):
        """Ends the practice session: the stop button by its access key, or Esc in the game's
        window; waits until the window offers a new one."""
        if key == "Escape":
            self.game.escape()
        else:
            self.game.keys(key, window=self.trainer)
        wait_until(lambda: any(row["role"] == "push button" and row["name"].startswith("練習を始める")
                               for row in self.game.accessible_tree()), 10,
                   interval=0.2, what="the practice session to stop")

    def keep_history(self):
        """Turns on "keep my progress on this computer" in the progress window, as a player would."""
        self.game.keys("F2")
        progress = self.game.wait_for_window_named(f"^{PROGRESS_CAPTION}$")
        self.game.keys("alt+k", window=progress)
        setting = os.path.join(self.desktop.runtime, "home", ".config", "velmora", "velmora.conf")
        wait_until(lambda: os.path.exists(setting), 10, what="the setting to be written")
        self.game.keys("F2")

    def put_all_twelve_in_play(self):
        self.game.keys("alt+a", window=self.trainer)
        wait_until(lambda: self.shown().label("レベル") == ALL_TWELVE_LEVEL, 10, interval=0.2,
                   what="all twelve pitch classes in play")

    def shown(self):
        return Shown(self.game.accessible_tree())

    def question_after(self, start, timeout=30):
        """The next question after `start` (a position inside the last trial, or before a
        session's first mask): the first sound after the first silence of GAP_SECONDS. Returns
        its onset and where the silence before it began. The recording alone decides, so a
        player who looks at the window for a while still finds the question where it sounded."""
        quiet = int(GAP_SECONDS * RATE)
        silent = audio.amplitude(audio.SILENCE_DB)
        sounding = audio.amplitude(audio.SOUND_DB)
        deadline = time.monotonic() + timeout
        while True:
            x = self.recorder.mono(start)
            loud = np.flatnonzero(np.abs(x) > silent)
            gaps = np.flatnonzero(np.diff(loud) >= quiet) if len(loud) > 1 else []
            if len(gaps):
                gap = int(loud[gaps[0]]) + 1
                onset = audio.first_sound(x[gap:], audio.SOUND_DB)
                if onset is not None and np.abs(x[gap + onset:]).max() > sounding:
                    return start + gap + onset, start + gap
            if time.monotonic() > deadline:
                raise TimeoutError(f"no question within {timeout} s")
            time.sleep(0.01)

    def heard_pitch_class(self, onset):
        self.recorder.wait_for_frames(onset + int(LISTEN_SECONDS * RATE), timeout=5)
        note, _ = audio.pitch(self.recorder.mono(onset, onset + int(LISTEN_SECONDS * RATE)),
                              LOWEST_QUESTION, HIGHEST_QUESTION)
        return note % 12

    def answer(self, pitch_class):
        self.game.keys(LETTERS[pitch_class])

    def wait_for_trials(self, more_than, timeout=FEEDBACK_SECONDS):
        """What the window shows once it counts more than `more_than` trials on the piano; what
        it shows at the time-out if it does not (a trial that did not sound is not counted, and
        comes again)."""
        deadline = time.monotonic() + timeout
        while True:
            shown = self.shown()
            if shown.trials > more_than or time.monotonic() > deadline:
                return shown
            time.sleep(0.1)

    def play(self, player, enough, start=None, stop="alt+s"):
        """Plays trials of a practice session with `player` (called with the question's onset,
        the silence before it and what the window shows, it presses a key) until `enough(shown)`
        holds for what the window shows after a trial; then stops the session (`stop_practice`).
        The session starts here, or began at `start` in the recording. Returns what the window
        shows then."""
        shown = self.shown()
        if start is None:
            start = self.start_practice()
        while True:
            onset, gap = self.question_after(start)
            player(onset, gap, shown)
            after = self.wait_for_trials(shown.trials)
            start = onset + int(0.05 * RATE)
            if after.trials > shown.trials:
                shown = after
                if enough(shown):
                    break
        self.stop_practice(stop)
        return self.shown()

    # --- the players

    def knower(self, wrong_every=None):
        """Names the question's pitch from its first quarter second; with `wrong_every`, answers
        one trial in that many wrong on purpose (the last of each run of that many trials)."""
        def player(onset, gap, shown):
            heard = self.heard_pitch_class(onset)
            if wrong_every and shown.trials % wrong_every == wrong_every - 1:
                heard = (heard + 1) % 12
            self.answer(heard)
        return player

    def hundred_trials(self, shown):
        return shown.trials >= 100

    def assert_scored(self, shown, most=None, least=None):
        # One more when the window took two trials in at once (a trial counted after the wait).
        self.assertIn(shown.trials, (100, 101), shown.labels)
        share = shown.right / shown.trials
        print(f"\n{self.id().split('.')[-1]}: {shown.right} of {shown.trials} right", flush=True)
        if most is not None:
            self.assertLessEqual(share, most, shown.labels)
        if least is not None:
            self.assertGreaterEqual(share, least, shown.labels)

    def assert_not_advanced(self, shown):
        self.assertEqual(shown.label("レベル"), ALL_TWELVE_LEVEL, shown.labels)
        self.assertEqual(shown.label("12 音中"), "12 音中 0 音を習得", shown.labels)
        self.assertTrue(shown.label("この段階の基準を満たした練習").startswith("この段階の基準を満たした練習: 0 / 2"),
                        shown.labels)

    # --- with two pitch classes in play

    def test_knower_scores_and_early_keys_are_only_counted(self):
        """A player who names the question's pitch from the first quarter second of it answers
        within the window and scores; a C pressed during the first mask is only counted, or that
        trial would be answered C."""
        trials = 10
        self.start_game()
        start = self.start_practice()
        self.recorder.wait_for_sound(start, timeout=15)
        self.answer(0)
        early = []

        def player(onset, gap, shown):
            self.answer(self.heard_pitch_class(onset))
            if not early:
                early.append(self.wait_for_trials(shown.trials))
        shown = self.play(player, lambda s: s.trials >= trials, start=start)
        self.assertIn("早押し 1 回（答えには数えません）", "\n".join(early[0].labels))
        self.assertEqual(shown.trials, trials, shown.labels)
        self.assertGreaterEqual(shown.right, trials - 1, shown.labels)
        self.assertEqual(set(shown.figures), {"ド", "ファ#"}, shown.figures)

    def test_guesser_is_scored_by_the_pitch_class_it_pressed(self):
        """A player who presses one of the picture's thirteen keys at random after each question's
        onset is right only where the key's pitch class is the question's, in whatever octave each
        lies (the upper C is a C)."""
        trials = 10
        self.start_game()
        # Its draws hold a C, an upper C and an F♯ among other keys.
        guesses = random.Random(19)
        matched = []

        def player(onset, gap, shown):
            # Heard first: the answer stops the question.
            heard = self.heard_pitch_class(onset)
            key = guesses.randrange(13)
            self.game.keys(LETTERS[key])
            matched.append((shown.trials, key % 12 == heard))
        shown = self.play(player, lambda s: s.trials >= trials)
        self.assertEqual(shown.trials, trials, shown.labels)
        # The last guess made for each trial counted.
        counted = dict(matched)
        self.assertEqual(shown.right, sum(counted.values()), (shown.labels, matched))

    # --- with all twelve in play, 100 trials each

    def test_matcher_with_all_twelve_scores_at_most_a_fifth(self):
        """A player who tries keys upwards from C until one sounds like the question: its first key
        is its answer and sounds nothing to compare, so it is right only on a C."""
        self.start_game()
        self.put_all_twelve_in_play()

        def player(onset, gap, shown):
            for pitch_class in range(12):
                self.answer(pitch_class)
                # The feedback tells it the trial is over.
                if self.wait_for_trials(shown.trials, timeout=1).trials > shown.trials:
                    return
        # Esc in the game's window ends the session; the game goes on.
        shown = self.play(player, self.hundred_trials, stop="Escape")
        self.game.check_running()
        self.assert_scored(shown, most=0.2)
        self.assert_not_advanced(shown)
        right_on_c = shown.figures.get("ド", (0, 0))
        self.assertEqual(right_on_c[0], 100 if right_on_c[1] else 0, shown.figures)
        self.assertTrue(all(percent == 0 for name, (percent, _) in shown.figures.items() if name != "ド"),
                        shown.figures)

    def test_anchor_with_all_twelve_scores_at_most_a_fifth(self):
        """A player with relative pitch but no absolute pitch: it takes the last pitched sound it
        heard before the question for the note the last feedback named, and answers by the
        interval from it. The masking sound is that last sound, so its interval leads nowhere."""
        self.start_game()
        self.put_all_twelve_in_play()

        def player(onset, gap, shown):
            heard = self.heard_pitch_class(onset)
            if shown.named is None:
                self.answer(0)
                return
            memory = self.recorder.mono(gap - int(LAST_SOUND_SECONDS * RATE), gap)
            reference, _ = audio.pitch(memory, LOWEST_MASK_TONE, HIGHEST_MASK_TONE)
            self.answer((shown.named + heard - reference) % 12)
        shown = self.play(player, self.hundred_trials)
        self.assert_scored(shown, most=0.2)
        self.assert_not_advanced(shown)

    def test_guesser_with_all_twelve_scores_at_most_a_fifth(self):
        """A player who presses a random key of the twelve at each question's onset."""
        self.start_game()
        self.put_all_twelve_in_play()
        guesses = random.Random(28)
        shown = self.play(lambda onset, gap, shown: self.answer(guesses.randrange(12)), self.hundred_trials)
        self.assert_scored(shown, most=0.2)
        self.assert_not_advanced(shown)

    def test_knower_with_all_twelve_scores_nine_in_ten(self):
        """A player who names the question's pitch from its first quarter second, within the last
        level's two-second window."""
        self.start_game()
        self.put_all_twelve_in_play()
        shown = self.play(self.knower(), self.hundred_trials)
        self.assert_scored(shown, least=0.9)

    # --- advancing a level: two sessions at the goal, two hours apart

    def two_sessions(self, player):
        """A session played two hours ago (the game's clock set back, the history kept) until
        each pitch class in play has its 20 answers, then one now until each has had 11 more.
        Returns what the window shows after the first session, after the next run's replay of
        it, and after the second."""
        self.start_game(env=TWO_HOURS_AGO)
        self.keep_history()
        first = self.play(player, lambda s: len(s.figures) == 2 and all(n >= 20 for _, n in s.figures.values()))
        self.game.escape()
        self.assertEqual(self.game.wait_for_exit(20), 0)
        self.assertEqual(self.game.stderr_lines(), [], "the game on libfaketime's clock")
        # The history holds the session at the clock's time, two hours back.
        with closing(sqlite3.connect(os.path.join(self.desktop.runtime, "home", HISTORY))) as history:
            times = history.execute("SELECT min(answered_utc_ms), max(answered_utc_ms) FROM answers "
                                    "WHERE mode = 1").fetchone()
        now_ms = time.time() * 1000
        self.assertTrue(all(now_ms - 2.2 * HOUR_MS < t < now_ms - 1.8 * HOUR_MS for t in times), times)

        self.start_game()
        replayed = self.shown()
        asked = {pitch_class: 0 for pitch_class in (0, 6)}

        def counting(onset, gap, shown):
            heard = self.heard_pitch_class(onset)
            asked[heard] = asked.get(heard, 0) + 1
            player(onset, gap, shown)
        second = self.play(counting, lambda s: min(asked[0], asked[6]) >= 11)
        print(f"\n{self.id().split('.')[-1]}: {first.right} of {first.trials} right two hours ago, "
              f"{second.right - first.right} of {second.trials - first.trials} now", flush=True)
        return first, replayed, second

    def test_knower_advances_after_two_separate_sessions(self):
        first, replayed, second = self.two_sessions(self.knower())
        self.assertEqual(first.label("この段階の基準を満たした練習"),
                         "この段階の基準を満たした練習: 1 / 2（別の日か 1 時間以上あけて）", first.labels)
        self.assertEqual(replayed.label("レベル"), "レベル 1（出題中の音: 2）", replayed.labels)
        self.assertTrue(replayed.label("この段階の基準を満たした練習").startswith("この段階の基準を満たした練習: 1 / 2"))
        self.assertGreaterEqual(second.right / second.trials, 0.9, second.labels)
        self.assertEqual(second.label("レベル"), "レベル 2（出題中の音: 3）", second.labels)
        self.assertEqual(second.label("12 音中"), "12 音中 2 音を習得", second.labels)

    def test_learner_at_95_percent_advances(self):
        first, _, second = self.two_sessions(self.knower(wrong_every=20))
        self.assertLess(second.right, second.trials, second.labels)
        self.assertEqual(second.label("レベル"), "レベル 2（出題中の音: 3）", second.labels)

    def test_learner_at_80_percent_does_not_advance(self):
        first, _, second = self.two_sessions(self.knower(wrong_every=5))
        self.assertTrue(first.label("この段階の基準を満たした練習").startswith("この段階の基準を満たした練習: 0 / 2"),
                        first.labels)
        self.assertGreaterEqual(second.right / second.trials, 0.75, second.labels)
        self.assertEqual(second.label("レベル"), "レベル 1（出題中の音: 2）", second.labels)
        self.assertTrue(second.label("この段階の基準を満たした練習").startswith("この段階の基準を満たした練習: 0 / 2"))


if __name__ == "__main__":
    unittest.main()
