"""A MIDI keyboard as a player plays it: a JACK client on a JACK server of the test's own sends key
events to the game's MIDI input port, which the game connects by itself; the picture, the sound
and the verdict show what the game made of them."""

import os
import time
import unittest

import numpy as np

from harness import audio, images, layout
from harness.assertions import clean_take
from harness.desktop import Desktop
from harness.midisender import GAME_PORT, MidiSender
from harness.processes import wait_until
from harness.question import play_until_heard
from harness.settings import BINARY
from test_game import CLARINET, CLARINET_END_BIAS_MS, CLARINET_EVEN_OVER_ODD_DB, HOLD_SECONDS, QUESTION_MS, VERDICTS

SENDER = os.environ.get("VELMORA_MIDI_SENDER", "")
# A key's length is set by the sender's note-on and note-off; the game takes each from its MIDI
# thread to its UI thread and on to the synthesizer, with a scheduling delay of its own.
HOLD_SLACK_MS = 40
# A soft key sounds at least this much below a hard one on the same key.
VELOCITY_STEP_DB = 6.0


class MidiKeysTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop.for_test(self)
        self.recorder = self.desktop.recorder
        self.jack = self.desktop.start_jack()

    # --- steps

    def start(self, args=()):
        """The game with `args`, its synthesizer loaded, the clarinet on its keyboard (it holds
        its level, so a note's length shows the key's) and for the question (the first entry, a
        random instrument, may be one whose pitch the recording cannot tell); the question is
        then known."""
        self.game = self.desktop.start_game(BINARY, args)
        self.game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        self.game.choose_entry(layout.KEYBOARD_LIST, CLARINET)
        self.wait_for_synthesizer()

    def wait_for_synthesizer(self):
        """The synthesizer loads after the window shows and drops notes until then, so Play is
        tried until it sounds."""
        heard = play_until_heard(self.game, self.recorder, note=True)
        if heard is None:
            self.fail("Play never sounded")
        recording, found = heard
        self.question = audio.pitch(recording[found.onset:found.end])[0]
        print(f"question: {self.question}")

    def keyboard(self, name="keys", connected=True):
        """A MIDI keyboard on the JACK server; with `connected`, once the game has connected it."""
        sender = MidiSender(SENDER, self.jack.env, os.path.join(self.desktop.artifacts, f"{name}.log"), name)
        self.addCleanup(sender.stop)
        if connected:
            sender.wait_connected()
        return sender

    def play_key(self, sender, note, velocity, seconds, release=None):
        """Holds `note` `seconds` and releases it (with a note-off, or the `release` command);
        returns the recording from just before the note-on to the silence after, the note found
        in it and the time between note-on and release as the sender handed them to JACK."""
        held_ms = []

        def take():
            mark = self.recorder.quiet_mark()
            (on,) = sender.send(f"on {note} {velocity}")
            time.sleep(seconds)  # the hold itself
            (off,) = sender.send(release or f"off {note}")
            held_ms.append((off.time - on.time) / 1e6)
            onset = self.recorder.wait_for_sound(mark, timeout=5)
            return self.recorder.mono(mark, self.recorder.wait_for_silence(onset, timeout=10))
        recording, found = clean_take(take, f"note {note}")
        return recording, found, held_ms[-1]

    def assert_note(self, recording, found, note, held_ms):
        heard, frequency = audio.pitch(recording[found.onset:found.end], lowest=note - 12, highest=note + 12)
        print(f"note {note}: held {held_ms:.1f} ms, sounded {found.seconds * 1000:.1f} ms at {frequency:.1f} Hz")
        self.assertEqual(heard, note)
        self.assertAlmostEqual(frequency, audio.note_frequency(note), delta=audio.note_frequency(note) * 0.01)
        self.assertLess(audio.even_over_odd_db(recording[found.onset:found.end], frequency),
                        CLARINET_EVEN_OVER_ODD_DB, "not the keyboard's clarinet")
        self.assertAlmostEqual(found.seconds * 1000, held_ms + CLARINET_END_BIAS_MS, delta=HOLD_SLACK_MS)

    def assert_verdict(self, note):
        """Judge says what the pick `note` deserves for the question; returns once its feedback
        sound is over, which the next key's recording must not hold."""
        mark = self.recorder.mark()
        self.game.click(layout.JUDGE)
        box = self.game.wait_for_box()
        try:
            expected = ("correct" if self.question == note else "higher" if self.question > note else "lower")
            self.assertEqual(box["texts"], [VERDICTS[expected]])
        finally:
            self.game.dismiss_box(box)
        self.recorder.wait_until_played(mark)

    def level_db(self, recording, found):
        return audio.db(float(np.sqrt(np.mean(recording[found.onset:found.end] ** 2))))

    # --- tests

    def test_keys_play_and_answer(self):
        """A key shows its picture key red, sounds its note at its velocity until its note-off (or
        a note-on of velocity 0), and leaves the key picked for Judge."""
        self.start()
        sender = self.keyboard()
        rows = [
            # name, note, velocity, release
            ("E4", 64, 100, None),
            ("C5 hard, released by velocity 0", 72, 120, "on 72 0"),
            ("C5 soft", 72, 30, None),
        ]
        levels = {}
        for name, note, velocity, release in rows:
            with self.subTest(name):
                recording, found, held_ms = self.play_key(sender, note, velocity, HOLD_SECONDS, release)
                key = note - layout.LOWEST_NOTE
                images.assert_picture(self.game, 200 + key, f"{name}.png")
                self.assert_note(recording, found, note, held_ms)
                levels[velocity] = self.level_db(recording, found)
                self.assertTrue(self.game.control_enabled("判定"))
                self.assert_verdict(note)
        print(f"C5 at velocity 120: {levels[120]:.1f} dBFS, at 30: {levels[30]:.1f} dBFS")
        self.assertGreater(levels[120] - levels[30], VELOCITY_STEP_DB, "the velocity made no difference")

    def test_only_the_octaves_keys_pick(self):
        """Keys outside the picture's octave sound but leave the pick and the picture as they
        were; the sustain pedal, pitch bend and program change change nothing: the note keeps its
        pitch, the keyboard's instrument, and ends with its key."""
        self.start()
        sender = self.keyboard()
        recording, found, held_ms = self.play_key(sender, 62, 100, 0.3)
        images.assert_picture(self.game, 202, "picked D4.png")
        for note in (59, 73):
            with self.subTest(note):
                recording, found, held_ms = self.play_key(sender, note, 100, HOLD_SECONDS)
                self.assert_note(recording, found, note, held_ms)
                images.assert_picture(self.game, 202, f"after {note}.png")
        self.assert_verdict(62)
        with self.subTest("sustain, bend, program"):
            sender.send("cc 64 127", "bend 8191", "program 0")
            recording, found, held_ms = self.play_key(sender, 64, 100, HOLD_SECONDS)
            self.assert_note(recording, found, 64, held_ms)
            images.assert_picture(self.game, 204, "after controllers.png")

    def test_flood_leaves_no_note_sounding(self):
        """1000 overlapping notes in a second all end: the recording falls silent; the game then
        still plays a key at once."""
        self.start()
        sender = self.keyboard()
        mark = self.recorder.mark()
        sender.send("flood 1000 1")
        self.recorder.wait_for_sound(mark, timeout=5)
        self.recorder.wait_for_silence(mark, timeout=15)
        recording, found, held_ms = self.play_key(sender, 64, 100, HOLD_SECONDS)
        self.assert_note(recording, found, 64, held_ms)
        images.assert_picture(self.game, 204, "after the flood.png")

    def test_unplugged_keyboard_ends_its_notes(self):
        """A keyboard whose client goes away while a key is held: the note ends; a keyboard that
        appears later is connected and plays."""
        self.start()
        sender = self.keyboard()
        mark = self.recorder.mark()
        sender.send("on 64 100")
        self.recorder.wait_for_sound(mark, timeout=5)
        sender.unplug()
        self.recorder.wait_for_silence(mark, timeout=10)
        images.assert_picture(self.game, 204, "unplugged.png")
        recording, found, held_ms = self.play_key(self.keyboard("later"), 67, 100, HOLD_SECONDS)
        self.assert_note(recording, found, 67, held_ms)
        images.assert_picture(self.game, 207, "later keyboard.png")

    def test_keys_are_silent_while_the_question_sounds(self):
        """A key pressed during Play's second and held past it neither sounds nor picks: the
        question alone sounds, for its second."""
        self.start()
        sender = self.keyboard()
        note = 60 if self.question != 60 else 61

        def take():
            mark = self.recorder.quiet_mark()
            self.game.click(layout.PLAY)
            self.recorder.wait_for_sound(mark, timeout=5)
            sender.send(f"on {note} 127")
            time.sleep(QUESTION_MS / 1000 + 0.3)  # held past the question's end
            sender.send(f"off {note}")
            onset = self.recorder.wait_for_sound(mark, timeout=5)
            return self.recorder.mono(mark, self.recorder.wait_for_silence(onset, timeout=10))
        recording, found = clean_take(take, "question")
        heard, _ = audio.pitch(recording[found.onset:found.end])
        print(f"question {self.question}, key {note}: sounded {found.seconds * 1000:.1f} ms as {heard}")
        self.assertEqual(heard, self.question)
        self.assertAlmostEqual(found.seconds * 1000, QUESTION_MS + CLARINET_END_BIAS_MS, delta=HOLD_SLACK_MS)
        images.assert_picture(self.game, 101, "after the question.png")
        self.assertFalse(self.game.control_enabled("判定"))

    def test_routes(self):
        """The command line's choice of input: by default the port "Velmora" connects every
        keyboard; --midi-in connects only the port it names, and one it cannot find is one line
        on stderr; --no-midi opens no port."""
        rows = [
            # name, arguments, whether the port is there (None: either way), the keyboards to be
            # connected, stderr lines
            ("every keyboard", [], True, ["first", "second"], 0),
            ("one keyboard", ["--midi-in", "second:out"], True, ["second"], 0),
            ("a missing keyboard", ["--midi-in", "nobody:out"], None, [], 1),
            ("no MIDI", ["--no-midi"], False, [], 0),
        ]
        senders = {name: self.keyboard(name, connected=False) for name in ("first", "second")}
        for name, args, port, connected, errors in rows:
            with self.subTest(name):
                self.start(args)
                try:
                    for sender_name in connected:
                        senders[sender_name].wait_connected()
                    if errors:
                        wait_until(self.game.stderr_lines, timeout=20, what="a line on stderr")
                    elif port is not None:
                        # The game is up (Play sounded); the port opens soon after the window
                        # shows, so its absence is told once the game has answered.
                        wait_until(lambda: (GAME_PORT in self.jack.ports()) == port, timeout=20,
                                   what=f"the port to be {'there' if port else 'absent'}")
                        self.assertEqual(GAME_PORT in self.jack.ports(), port)
                    for sender_name, sender in senders.items():
                        self.assertEqual(bool(self.jack.connections(sender.port)), sender_name in connected,
                                         sender_name)
                    print(f"{name}: stderr {self.game.stderr_lines()!r}")
                    self.assertEqual(len(self.game.stderr_lines()), errors)
                    if errors:
                        self.assertIn("nobody:out", self.game.stderr_lines()[0])
                    self.game.check_running()
                finally:
                    self.game.close()

    def test_keyboard_that_comes_later_plays(self):
        """What the game waits for: a JACK server started after it (silently, by default), or the
        port --midi-in names (one line says it is waited for); a keyboard there is then connected
        and plays, and no other is connected."""
        rows = [
            # name, arguments, whether the server starts after the game, stderr lines
            ("a server started after the game", [], True, 0),
            ("a port named that appears later", ["--midi-in", "late:out"], False, 1),
        ]
        for name, args, server_later, errors in rows:
            with self.subTest(name):
                if server_later:
                    self.jack.stop()
                self.start(args)
                # Ended with the row: a keyboard of the same name in the next row is a new one.
                senders = []
                try:
                    if errors:
                        wait_until(self.game.stderr_lines, timeout=20, what="a line on stderr")
                    if server_later:
                        self.jack.start()
                    else:
                        senders.append(self.keyboard("other", connected=False))
                    senders.append(self.keyboard("late"))
                    recording, found, held_ms = self.play_key(senders[-1], 67, 100, HOLD_SECONDS)
                    self.assert_note(recording, found, 67, held_ms)
                    for sender in senders[:-1]:
                        self.assertEqual(self.jack.connections(sender.port), [])
                    print(f"{name}: stderr {self.game.stderr_lines()!r}")
                    self.assertEqual(len(self.game.stderr_lines()), errors)
                    if errors:
                        self.assertIn("late:out", self.game.stderr_lines()[0])
                    self.game.check_running()
                finally:
                    for sender in senders:
                        sender.stop()
                    self.game.close()


if __name__ == "__main__":
    unittest.main()
