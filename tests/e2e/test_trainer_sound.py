"""A practice session of the trainer when the sound server goes away and comes back, through the real
game and a real sound server that is killed and started again: the session pauses and says so, the
trial open at the loss is not kept, and once the server is back the session says so and goes on with
a new mask."""

import signal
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
LETTERS = "awsedftgyhujk"
LOWEST_QUESTION = 48
HIGHEST_QUESTION = 83
LISTEN_SECONDS = 0.25
PAUSED = "音のサーバーがありません。戻るまで練習を止めています"
RESUMED = "音が戻りました。新しいマスキング音から続けます"
GONE_LINE = "velmora: the sound server went away ("
BACK_LINE = "velmora: the sound server answers now"
# A pitch class's figures in the trainer's table: "100%（1 回）".
ANSWERS_SHOWN = "（1 回）"


class TrainerSoundTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self, screen=SCREEN)
        self.game = self.desktop.start_game(BINARY)
        # Play on the clarinet tells when the synthesizer is loaded; Tab takes the focus from the
        # list's edit field, where the letters would type.
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.game.keys("Tab")
        if play_until_heard(self.game, self.desktop.recorder) is None:
            self.fail("Play never sounded")
        self.desktop.recorder.quiet_mark()
        self.game.keys("F3")
        self.trainer = self.game.wait_for_window_named(f"^{TRAINER_CAPTION}$")

    def next_question(self, since=None):
        """Waits through a trial's mask and gap until its question sounds; its onset frame. The mask
        is looked for from `since` (a mark taken before it can begin), or from now."""
        recorder = self.desktop.recorder
        mask = recorder.wait_for_sound(recorder.mark() if since is None else since, timeout=15)
        gap = recorder.wait_for_silence(mask, timeout=10, quiet_seconds=0.5)
        return recorder.wait_for_sound(gap, timeout=10)

    def heard_pitch_class(self, onset):
        end = onset + int(LISTEN_SECONDS * RATE)
        self.desktop.recorder.wait_for_frames(end, timeout=5)
        note, _ = audio.pitch(self.desktop.recorder.mono(onset, end), LOWEST_QUESTION, HIGHEST_QUESTION)
        return note % 12

    def shown(self):
        return [row["name"] for row in self.game.accessible_tree()]

    def answers_shown(self):
        """The trainer's figures of the pitch classes answered so far: "100%（1 回）"."""
        return [name for name in self.shown() if name.endswith("回）") and not name.startswith("—")]

    def wait_for_text(self, text, timeout=20):
        wait_until(lambda: text in self.shown(), timeout, interval=0.2, what=f"{text!r} in the trainer's window")

    def wait_for_line(self, start, timeout=20):
        wait_until(lambda: any(line.startswith(start) for line in self.game.stderr_lines()), timeout,
                   what=f"{start!r} on stderr; stderr: {self.game.stderr_text()!r}")

    def lose_and_restart(self, sig):
        self.game.keys("alt+s", window=self.trainer)
        # The question sounds: its window is open when the server goes.
        onset = self.next_question()
        pitch_class = self.heard_pitch_class(onset)
        self.desktop.stop_sound(sig)
        self.wait_for_line(GONE_LINE)
        self.wait_for_text(PAUSED)
        # The open trial's answer, now: nothing takes it, and nothing is kept.
        self.game.keys(LETTERS[pitch_class])
        self.assertEqual(self.answers_shown(), [], self.shown())
        # Held while the server and its recording start, so that the game cannot find the server
        # before its sound is recorded (it would go on with a mask nobody hears).
        # The new recording is marked before the game goes on, so that its mask, which may begin
        # before the window says the sound is back, is found from its start.
        self.game.process.kill(signal.SIGSTOP)
        try:
            self.desktop.start_sound()
            resumed = self.desktop.recorder.mark()
        finally:
            self.game.process.kill(signal.SIGCONT)
        self.wait_for_line(BACK_LINE, timeout=30)
        self.wait_for_text(RESUMED)
        # A new mask, then a question, answered right: the only trial kept.
        self.game.keys(LETTERS[self.heard_pitch_class(self.next_question(resumed))])
        answers = wait_until(self.answers_shown, 20, interval=0.2, what="the answer in the trainer's window")
        self.assertEqual(answers, ["100%" + ANSWERS_SHOWN], self.shown())
        self.game.escape()
        self.game.check_running()

    def test_server_killed_then_restarted(self):
        self.lose_and_restart(signal.SIGKILL)

    def test_server_ended_then_restarted(self):
        self.lose_and_restart(signal.SIGTERM)
