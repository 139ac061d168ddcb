"""The real game as a player meets it: its window on an X server, its notes and feedback sounds
through a sound server, pointer and keys through the X server."""

import os
import statistics
import time
import unittest

from harness import audio, images, layout
from harness.assertions import clean_take
from harness.desktop import Desktop
from harness.question import play_until_heard
from harness.settings import BINARY, SOURCE_DIR

PIANO = 0
CLARINET = 71

QUESTION_MS = 1000
# The sound layer's stream buffer on the sound server (PulseOutput::BUFFER_FRAMES,
# 441 frames, 10 ms). A note's start and its end each take effect somewhere within it, so the
# question's length may be off by that much.
AUDIO_PERIOD_MS = 441 * 1000 / audio.RATE
# How far the clarinet's end, as find_note() finds it, lies behind its note-off: 1.7 to 2.7 ms on
# offline renderings of the same soundfont with exact note times. MEASURE_MS covers that spread.
CLARINET_END_BIAS_MS = 2.2
MEASURE_MS = 1.5
# A held key's length is set by the X server's press and release, each handled by the game after a
# scheduling delay of its own.
HOLD_SLACK_MS = 40
# The piano's release falls slowly: find_note() ends it 45 to 65 ms after its note-off.
PIANO_END_BIAS_MS = (45, 65)
HOLD_SECONDS = 0.6
# Tells the two instruments apart: above this the even harmonics are a piano's, below a clarinet's.
CLARINET_EVEN_OVER_ODD_DB = -12.0
# Recordings of the question whose median length counts.
QUESTION_TAKES = 3
VERDICTS = {"correct": "正解！", "higher": "もっと高音です", "lower": "もっと低音です"}


def feedback_sounds():
    return {sound: audio.read_wav_mono(os.path.join(SOURCE_DIR, "res", "sounds", f"{sound}.wav"))
            for sound in (10000, 10001)}


class GameTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.recorder = self.desktop.recorder
        self.start_mark = self.recorder.mark()
        self.game = self.desktop.start_game(BINARY)

    # --- steps

    def play_and_listen(self):
        """Clicks Play and returns the recording of the question note. The synthesizer loads its
        soundfont after the window shows and drops notes until then, so Play is repeated until
        the note sounds."""
        heard = play_until_heard(self.game, self.recorder)
        if heard is None:
            self.fail("Play never sounded")
        return heard[0]

    def hold_key(self, point, seconds=HOLD_SECONDS):
        """Holds a client point of the main window and returns the recording from just before
        the press to the silence after the release."""
        mark = self.recorder.quiet_mark()
        self.game.hold(point, seconds)
        try:
            onset = self.recorder.wait_for_sound(mark, timeout=1)
        except TimeoutError:
            return self.recorder.mono(mark)
        end = self.recorder.wait_for_silence(onset, timeout=10)
        return self.recorder.mono(mark, end)

    def judge(self):
        """Clicks Judge; returns the verdict box, read through accessibility, and the recording of
        the sound that starts with it. The box stays open for the caller to dismiss, unless
        reading the sound fails."""
        mark = self.recorder.mark()
        self.game.click(layout.JUDGE)
        box = self.game.wait_for_box()
        try:
            onset = self.recorder.wait_for_sound(mark, timeout=5)
            end = self.recorder.wait_for_silence(onset, timeout=10)
        except BaseException:
            self.game.dismiss_box(box)
            raise
        return box, self.recorder.mono(mark, end)

    def assert_feedback(self, recording, expected):
        name, score = audio.best_match(recording, feedback_sounds())
        print(f"feedback sound {name}: match {score:.4f}, "
              f"{audio.first_sound(recording) * 1000 / audio.RATE:.0f} ms after the click was sent")
        self.assertEqual(name, expected, f"heard sound {name} (match {score:.3f})")
        self.assertGreater(score, 0.95, f"sound {name} only faintly like the stored one")

    def assert_instrument(self, samples, note, program):
        even_over_odd = audio.even_over_odd_db(samples, audio.note_frequency(note))
        print(f"even over odd harmonics: {even_over_odd:.1f} dB")
        if program == CLARINET:
            self.assertLess(even_over_odd, CLARINET_EVEN_OVER_ODD_DB, "not the clarinet")
        else:
            self.assertGreater(even_over_odd, CLARINET_EVEN_OVER_ODD_DB, "not the piano")

    def assert_verdict_box(self, box, verdict):
        self.assertEqual(box["caption"], layout.CAPTION)
        self.assertEqual(box["window_name"], layout.CAPTION)
        self.assertEqual(box["texts"], [VERDICTS[verdict]])
        self.assertEqual(box["buttons"], ["OK"])

    # --- tests

    def test_start(self):
        """The window, its caption and size, the keyboard without a pressed key, Judge disabled,
        and silence until the player asks for a note."""
        x, y, width, height = self.game.geometry()
        self.assertEqual((width, height), layout.CLIENT_SIZE)
        self.assertEqual(self.game.window_name(self.game.window), layout.CAPTION)
        images.assert_picture(self.game, 101, "start.png")
        self.assertFalse(self.game.control_enabled("判定"))
        self.assertTrue(self.game.control_enabled("再生"))
        self.assertLess(audio.peak_db(self.recorder.mono(self.start_mark)), audio.SILENCE_DB)

    def test_held_keys(self):
        """A held key sounds its note on the keyboard's instrument for as long as it is held and
        shows its picture; the upper part of a white key is no key."""
        # Play tells when the synthesizer is ready; a random question instrument may be one that
        # hardly sounds within Play's second (a reverse cymbal), so the question is the clarinet.
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.play_and_listen()
        rows = [
            # name, client point, keyboard program, note, picture
            ("C4 on the piano", (52, 109), PIANO, 60, 200),
            ("D4 on the clarinet", (53, 109), CLARINET, 62, 202),
            ("upper white part of C", (22, 74), CLARINET, None, 101),
        ]
        program = PIANO
        for name, point, keyboard_program, note, picture in rows:
            with self.subTest(name):
                if keyboard_program != program:
                    self.game.choose_entry(layout.KEYBOARD_LIST, keyboard_program - program)
                    program = keyboard_program
                recording, found = clean_take(lambda: self.hold_key(point), name, silence_ok=True)
                images.assert_picture(self.game, picture, f"held {point[0]},{point[1]}.png")
                if note is None:
                    self.assertLess(audio.peak_db(recording), audio.SOUND_DB, "a miss sounded")
                    continue
                self.assertIsNotNone(found, "the key did not sound")
                heard, frequency = audio.pitch(recording[found.onset:found.end])
                held_ms = HOLD_SECONDS * 1000
                print(f"{name}: held {held_ms:.0f} ms, sounded {found.seconds * 1000:.1f} ms at "
                      f"{frequency:.1f} Hz, {found.onset * 1000 / audio.RATE:.0f} ms after the "
                      f"press was sent")
                self.assertEqual(heard, note)
                self.assertAlmostEqual(frequency, audio.note_frequency(note),
                                       delta=audio.note_frequency(note) * 0.01)
                self.assert_instrument(recording[found.onset:found.end], note, program)
                low, high = (PIANO_END_BIAS_MS if program == PIANO else
                             (CLARINET_END_BIAS_MS, CLARINET_END_BIAS_MS))
                self.assertGreaterEqual(found.seconds * 1000, held_ms + low - HOLD_SLACK_MS)
                self.assertLessEqual(found.seconds * 1000, held_ms + high + HOLD_SLACK_MS)

    def test_question_and_verdicts(self):
        """Play sounds the hidden note for one second; Judge after a wrong pick buzzes and says
        which way to go, after the right pick it chimes and says "正解！"."""
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.play_and_listen()
        # The game's own stream: on PipeWire not one that its PulseAudio service carries.
        self.assertEqual(self.desktop.sound.playback_streams(native=True), ["Velmora"])
        for _ in range(10):
            recording, found = clean_take(self.play_and_listen, "question", silence_ok=True)
            question, frequency = audio.pitch(recording[found.onset:found.end])
            self.assert_instrument(recording[found.onset:found.end], question, CLARINET)
            # A question at either end of the octave allows a wrong pick on one side only.
            if layout.LOWEST_NOTE < question < layout.LOWEST_NOTE + 12:
                break
            self.game.click(layout.CHANGE)
        # The note's length varies by up to a period from take to take, and the game's timer may
        # fire late when the machine is busy: the median of a few takes tells the game's length.
        takes = [found]
        while len(takes) < QUESTION_TAKES:
            recording, found = clean_take(self.play_and_listen, "question", silence_ok=True)
            self.assertEqual(audio.pitch(recording[found.onset:found.end])[0], question,
                             "Play changed the question")
            takes.append(found)
        lengths = [take.seconds * 1000 - CLARINET_END_BIAS_MS for take in takes]
        length_ms = statistics.median(lengths)
        print(f"question note {question} ({frequency:.1f} Hz) sounded "
              f"{', '.join(f'{n:.1f}' for n in lengths)} ms, median {length_ms:.1f} ms "
              f"(end bias {CLARINET_END_BIAS_MS} ms taken off), "
              f"{', '.join(f'{t.onset * 1000 / audio.RATE:.0f}' for t in takes)} ms after the "
              f"click was sent")
        self.assertAlmostEqual(length_ms, QUESTION_MS, delta=AUDIO_PERIOD_MS + MEASURE_MS)

        for key, verdict in ((0, "higher"), (12, "lower"), (question - layout.LOWEST_NOTE, "correct")):
            with self.subTest(verdict):
                self.hold_key(layout.key_point(key), 0.2)
                images.assert_picture(self.game, 200 + key, f"picked {key}.png")
                box, sound = self.judge()
                try:
                    self.assert_verdict_box(box, verdict)
                    self.assert_feedback(sound, 10000 if verdict == "correct" else 10001)
                finally:
                    self.game.dismiss_box(box)

    def test_escape_ends_everything(self):
        """Esc ends the process, also while the chime still rings: no window, no stream, no
        sound left."""
        self.hold_key(layout.key_point(4), 0.2)
        mark = self.recorder.mark()
        self.game.click(layout.JUDGE)
        box = self.game.wait_for_box()
        self.recorder.wait_for_sound(mark, timeout=5)
        self.game.dismiss_box(box)
        self.game.escape()
        self.assertEqual(self.game.wait_for_exit(20), 0)
        exited = self.recorder.mark()
        self.assertEqual(self.desktop.x.top_level_windows(), 0)
        self.assertEqual(self.desktop.sound.playback_streams(), [])
        time.sleep(0.3)  # nothing to wait for: silence is what should follow
        self.assertLess(audio.peak_db(self.recorder.mono(exited)), audio.SILENCE_DB)

    def test_window_destroyed_from_outside_ends_the_game(self):
        """Another client destroying the window (xdotool windowclose) ends the game as the close
        box does, at once also while a box is open over it: no process is left without a window,
        and nothing on stderr."""
        rows = [
            # name, what opens the box
            ("no box", None),
            ("verdict box", lambda: (self.hold_key(layout.key_point(4), 0.2), self.game.click(layout.JUDGE))),
            ("help box", lambda: self.game.keys("F1")),
        ]
        for name, open_box in rows:
            with self.subTest(name):
                if open_box is not None:
                    self.game = self.desktop.start_game(BINARY)
                    open_box()
                    self.game.wait_for_box()
                self.game.xdotool("windowclose", self.game.window)
                self.assertEqual(self.game.wait_for_exit(20), 0, f"stderr: {self.game.stderr_text()!r}")
                self.assertEqual(self.desktop.x.top_level_windows(), 0)
                self.assertEqual(self.game.stderr_lines(), [])


if __name__ == "__main__":
    unittest.main()
