"""The game under every combination of soundfont and sound-server faults: it starts, takes every
command, never crashes or hangs, leaves no note sounding, says what is wrong in one clear stderr
line per fault, and ends with status 0 on Esc."""

import os
import select
import shutil
import signal
import socket
import threading
import time
import unittest

from harness import audio, layout
from harness.assertions import assert_quick_exit
from harness.desktop import Desktop
from harness.game import Game
from harness.processes import wait_until
from harness.settings import ARTIFACTS, BINARY

SYSTEM_SOUNDFONT = "/usr/share/sounds/sf2/default-GM.sf2"
# The build's engine module, beside the game's executable.
ENGINE_MODULE = os.path.join(os.path.dirname(BINARY), "velmora-engine.so")
# Where an ELF header holds its machine, and aarch64's number there.
ELF_MACHINE_OFFSET = 18
EM_AARCH64 = 183
# What the truncated soundfont keeps of the real one: the RIFF header and the start of the sample
# data, as a download cut off early would; the presets, stored at the end, are lost.
TRUNCATED_BYTES = 4 << 20
SOUNDFONTS = ("fine", "missing", "corrupt")
SERVERS = ("up", "absent", "killed")
PREFIX = "velmora: "
# Short presses made while the sound server is gone or stands still: more than the game's queue to
# its audio thread holds.
FLOOD_PRESSES = 150
# The key pressed once a stalled server goes on (G4).
PROBE_KEY = 7
# How soon the game must be gone after Esc, whatever the sound server does.
EXIT_SECONDS = 0.5
# How soon after a sound server (again) answers the game must have found it.
BACK_SECONDS = 3.0
GONE_LINE = PREFIX + "the sound server went away ("
BACK_LINE = PREFIX + "the sound server answers now"


def key_sounds(desktop, game, key=0, seconds=0.2, starting=True):
    """Presses `key` for `seconds` until it sounds (while the game is `starting`, not before its
    soundfont is ready; else once); returns the frame where it does."""
    def pressed_and_heard():
        mark = desktop.recorder.mark()
        game.hold(layout.key_point(key), seconds)
        try:
            return desktop.recorder.wait_for_sound(mark, timeout=2)
        except TimeoutError:
            if not starting:
                raise
            return None
    return wait_until(pressed_and_heard, timeout=30, what="a key to sound")


def assert_key_heard(desktop, game, key, starting=False):
    """Presses `key` once (or, while the game is `starting`, until its soundfont is ready); it
    sounds, with its own pitch."""
    recorder = desktop.recorder
    onset = key_sounds(desktop, game, key, 0.3, starting)
    end = recorder.wait_for_silence(onset, timeout=10, quiet_seconds=0.3)
    heard, _ = audio.pitch(recorder.mono(onset, end))
    print(f"    heard note {heard}")
    if heard != layout.LOWEST_NOTE + key:
        raise AssertionError(f"heard note {heard}, not {layout.LOWEST_NOTE + key}")


class FaultMatrixTest(unittest.TestCase):
    def soundfont_arguments(self, soundfont, folder):
        """The command line for a soundfont case: none for the installed one, else a file name."""
        if soundfont == "fine":
            return [], None
        path = os.path.join(folder, f"{soundfont}.sf2")
        if soundfont == "corrupt":
            with open(os.path.realpath(SYSTEM_SOUNDFONT), "rb") as source, open(path, "wb") as copy:
                copy.write(source.read(TRUNCATED_BYTES))
        return ["--soundfont", path], path

    def run_commands(self, desktop, game, soundfont, server):
        """Every command of the game, as a player gives them. With `server` "killed" the sound
        server is killed while a key is held, its note sounding."""
        game.click(layout.PLAY)
        game.hold(layout.key_point(0), 0.3)
        game.hold(layout.key_point(3), 0.6, during=lambda: self.kill_server(desktop, soundfont, server))
        if server == "killed":
            # Nothing renders any more: the presses must neither pile up in the synthesizer nor
            # add lines.
            game.flood((0, 4), FLOOD_PRESSES, seconds=0.01)
        game.press((22, 74))
        game.choose_entry(layout.KEYBOARD_LIST, 5)
        game.choose_entry(layout.QUESTION_LIST, 3)
        game.click(layout.CHANGE)
        game.wait_until_enabled("判定", False)
        game.click(layout.PLAY)
        for key in (4, 12):
            game.hold(layout.key_point(key), 0.3)
            game.wait_until_enabled("判定", True)
            game.click(layout.JUDGE)
            box = game.wait_for_box()
            self.assertIn(box["texts"][0] if box["texts"] else None,
                          ("正解！", "もっと高音です", "もっと低音です"))
            game.dismiss_box(box)

    def kill_server(self, desktop, soundfont, server):
        if server != "killed":
            return
        # Every soundfont case sounds: a damaged or missing file gives way to the installed one.
        desktop.recorder.wait_for_sound(desktop.recorder.mark() - audio.RATE // 10, timeout=5)
        desktop.sound.kill()

    def check_cell(self, soundfont, server):
        name = f"{soundfont}-soundfont-server-{server}"
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", name), sound=server != "absent") as desktop:
            arguments, path = self.soundfont_arguments(soundfont, desktop.runtime)
            mark = desktop.recorder.mark() if desktop.recorder else 0
            game = desktop.start_game(BINARY, arguments)
            self.run_commands(desktop, game, soundfont, server)
            if server == "up":
                # No note may be left sounding: the last sounds (a key, a verdict's chime or
                # buzzer) end, and silence follows.
                silent_from = desktop.recorder.wait_for_silence(mark, timeout=10, quiet_seconds=0.5)
                self.assertLess(audio.peak_db(desktop.recorder.mono(silent_from)), audio.SILENCE_DB)
            game.escape()
            status = game.wait_for_exit(20)
            self.assertEqual(status, 0, f"exit status; stderr: {game.stderr_text()!r}")
            self.assertEqual(desktop.x.top_level_windows(), 0)

            lines = game.stderr_lines()
            faults = (soundfont != "fine") + (server != "up")
            print(f"{name}: {len(lines)} stderr line(s) for {faults} fault(s)")
            for line in lines:
                print(f"    {line}")
            self.assertEqual(len(lines), faults, "one stderr line per fault")
            for line in lines:
                self.assertTrue(line.startswith(PREFIX), f"not the game's own line: {line!r}")
            if path:
                self.assertTrue(any(path in line for line in lines), "the soundfont is not named")

    def check_row(self, soundfont):
        """The cells of one soundfont case, one for each sound server case. A test for each row,
        so that ctest runs the rows side by side; together they are every cell."""
        for server in SERVERS:
            with self.subTest(soundfont=soundfont, server=server):
                self.check_cell(soundfont, server)

    def test_fine_soundfont(self):
        self.check_row("fine")

    def test_missing_soundfont(self):
        self.check_row("missing")

    def test_corrupt_soundfont(self):
        self.check_row("corrupt")

    def test_every_soundfont_case_has_its_row(self):
        rows = {name[len("test_"):-len("_soundfont")] for name in dir(self)
                if name.startswith("test_") and name.endswith("_soundfont")}
        self.assertEqual(rows, set(SOUNDFONTS))

    def test_engine_faults(self):
        """The game's executable beside no engine module, a module cut off short (as a broken
        download leaves it) or one built for another machine: silent, one line naming the module
        and the fix, a clean end."""
        cases = (("missing", None, "the sound engine velmora-engine.so is not in "),
                 ("truncated", self.truncated_module, "velmora-engine.so is damaged (cut off after 200000 of "),
                 ("aarch64", self.aarch64_module, "velmora-engine.so is built for aarch64, not for "))
        for name, make_module, cause in cases:
            with self.subTest(module=name):
                self.check_engine_fault(name, make_module, cause)

    @staticmethod
    def truncated_module(path):
        with open(ENGINE_MODULE, "rb") as source, open(path, "wb") as module:
            module.write(source.read(200000))

    @staticmethod
    def aarch64_module(path):
        shutil.copy2(ENGINE_MODULE, path)
        with open(path, "r+b") as module:
            module.seek(ELF_MACHINE_OFFSET)
            module.write(EM_AARCH64.to_bytes(2, "little"))

    def check_engine_fault(self, name, make_module, cause):
        artifacts = os.path.join(ARTIFACTS, "fault_matrix", f"engine-{name}")
        with Desktop(artifacts) as desktop:
            alone = os.path.join(desktop.runtime, "bin", "velmora")
            os.makedirs(os.path.dirname(alone))
            shutil.copy2(BINARY, alone)
            if make_module:
                make_module(os.path.join(os.path.dirname(alone), "velmora-engine.so"))
            mark = desktop.recorder.mark()
            game = desktop.start_game(alone, [])
            game.click(layout.PLAY)
            game.hold(layout.key_point(4), 0.3)
            game.wait_until_enabled("判定", True)
            game.click(layout.JUDGE)
            game.dismiss_box(game.wait_for_box())
            self.assertLess(audio.peak_db(desktop.recorder.mono(mark)), audio.SILENCE_DB)
            game.escape()
            self.assertEqual(game.wait_for_exit(20), 0, f"stderr: {game.stderr_text()!r}")
            lines = game.stderr_lines()
            print(f"engine-{name}: {lines}")
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith(PREFIX + "the sound engine "), lines)
            self.assertIn(cause, lines[0])
            self.assertIn("reinstall velmora", lines[0])

    def test_runtime_folder_unset(self):
        """XDG_RUNTIME_DIR unset (a session started by hand, su, some ssh set-ups): the game plays
        as usual and says nothing, where Qt would warn of the folder it takes instead."""
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", "runtime-folder-unset")) as desktop:
            env = {name: value for name, value in desktop.env.items() if name != "XDG_RUNTIME_DIR"}
            game = Game(BINARY, env, desktop.artifacts)
            desktop.games.append(game)
            key_sounds(desktop, game)
            game.escape()
            self.assertEqual(game.wait_for_exit(20), 0, f"stderr: {game.stderr_text()!r}")
            self.assertEqual(game.stderr_lines(), [])


class StalledServerTest(unittest.TestCase):
    """The sound server stopped (SIGSTOP) before the game starts or while it plays: the exit never
    waits for it, and once it goes on nothing pressed meanwhile is replayed."""

    def test_frozen_at_start(self):
        for resumed in (False, True):
            with self.subTest(resumed=resumed):
                self.check_frozen_at_start(resumed)

    def check_frozen_at_start(self, resumed):
        """The server stopped before the game starts: one line; then Esc ends the game at once,
        or the server goes on and the keys sound through the game's own stream."""
        name = f"server-frozen-at-start-{'resumed' if resumed else 'exit'}"
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", name)) as desktop:
            server = desktop.sound.process
            server.kill(signal.SIGSTOP)
            try:
                game = desktop.start_game(BINARY)
                wait_until(game.stderr_lines, timeout=20, what="the game's line on stderr")
                game.flood((0, 4), 10)
                if not resumed:
                    assert_quick_exit(game, EXIT_SECONDS)
            finally:
                server.kill(signal.SIGCONT)
            if resumed:
                key_sounds(desktop, game)
                self.assertEqual(desktop.sound.playback_streams(), ["Velmora"])
                game.escape()
                self.assertEqual(game.wait_for_exit(20), 0)
            lines = game.stderr_lines()
            print(f"    {lines}")
            # Once it goes on, the game says that it has found it.
            self.assertEqual(len(lines), 2 if resumed else 1, lines)
            self.assertTrue(lines[0].startswith(PREFIX + "the sound server did not answer"), lines)
            if resumed:
                self.assertTrue(lines[1].startswith(BACK_LINE), lines)

    def test_frozen_while_playing(self):
        for resumed in (True, False):
            with self.subTest(resumed=resumed):
                self.check_frozen_while_playing(resumed)

    def check_frozen_while_playing(self, resumed):
        """Short presses on C4 and E4 in turn while the server stands still; then either the server
        goes on, and nothing of them sounds, or Exit ends the game at once."""
        name = f"server-frozen-while-playing-{'resumed' if resumed else 'exit'}"
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", name)) as desktop:
            game = desktop.start_game(BINARY)
            recorder = desktop.recorder
            recorder.wait_for_silence(key_sounds(desktop, game), timeout=10, quiet_seconds=0.5)
            server = desktop.sound.process
            server.kill(signal.SIGSTOP)
            try:
                # The server stands still a while longer than the presses last.
                game.flood((0, 4), FLOOD_PRESSES, after=0.3)
                if not resumed:
                    assert_quick_exit(game, EXIT_SECONDS, exit_button=True)
                    return
            finally:
                server.kill(signal.SIGCONT)
            # Nothing sounds once the server goes on, while its sink catches up on the time it
            # stood still: a replayed C4 or E4 would sound then. Only then is the probe pressed, so
            # it is not heard in pieces, cut by the sink's dropouts.
            resumed_at, started = recorder.mark(), time.monotonic()
            after = recorder.wait_until_paced(timeout=20)
            print(f"    the sink kept its pace again {time.monotonic() - started:.2f} s after the server went on")
            self.assertLess(audio.peak_db(recorder.mono(resumed_at, after)), audio.SILENCE_DB,
                            "presses made during the stall replayed")
            # The first thing heard then is a key pressed after that: G4, not C4 or E4 replayed,
            # nor either left sounding.
            game.hold(layout.key_point(PROBE_KEY), 0.3)
            onset = recorder.wait_for_sound(after, timeout=20)
            end = recorder.wait_for_silence(onset, timeout=10, quiet_seconds=0.5)
            # The whole of what sounded, less the dropouts of a server still catching up after its
            # stop: a replayed C4 or E4 would be in it too.
            heard_sound = recorder.mono(onset, end)
            heard, _ = audio.pitch(heard_sound[audio.dropout_mask(heard_sound)])
            print(f"    first heard after the stall: note {heard}")
            self.assertEqual(heard, layout.LOWEST_NOTE + PROBE_KEY, "presses made during the stall replayed")
            game.escape()
            self.assertEqual(game.wait_for_exit(20), 0)
            self.assertEqual(game.stderr_lines(), [])


class ServerRestartTest(unittest.TestCase):
    """The sound server goes away and comes back on the same socket (killed as in a crash, or
    ended as a restart does), or starts only after the game: the game finds it again by itself
    within 3 s, its keys sound again, nothing pressed before sounds (a key held through the loss
    stays silent until pressed again), and it says once that the server went and once that it is
    back."""

    def wait_for_line(self, game, start, count, timeout):
        """Waits until stderr has `count` lines and the last one starts with `start`."""
        def there():
            lines = game.stderr_lines()
            return len(lines) >= count and lines[count - 1].startswith(start)
        wait_until(there, timeout, what=f"line {count} on stderr: {start!r}; "
                                        f"stderr: {game.stderr_text()!r}")

    def server_back(self, desktop, game, lines):
        """Starts the server again and waits for the game's line saying it found it, which must
        come within BACK_SECONDS of the server's first answer; then nothing sounds."""
        # Watched from beside: starting the server (its silent stream, the recording) takes a while.
        seen = []
        watching = threading.Event()

        def watch():
            # Reads once more after the main thread has seen the line, which may be before this
            # thread did (a server that is back quickly): the time is then later, never missing.
            while True:
                last = watching.is_set()
                found = game.stderr_lines()
                if len(found) >= lines and found[lines - 1].startswith(BACK_LINE):
                    seen.append(time.monotonic())
                    return
                if last:
                    return
                time.sleep(0.01)
        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        try:
            server = desktop.start_sound()
            self.wait_for_line(game, BACK_LINE, lines, timeout=30)
        finally:
            watching.set()
            watcher.join(5)
        found = seen[0] - server.answered_at
        print(f"    found the server again {found:.2f} s after it answered")
        self.assertLess(found, BACK_SECONDS, "the game found the server too late")
        recorder = desktop.recorder
        mark = recorder.mark()
        recorder.wait_for_frames(mark + audio.RATE // 2, timeout=10)
        self.assertLess(audio.peak_db(recorder.mono(mark)), audio.SILENCE_DB,
                        "a note from before the server was back sounds")

    def lose_and_restart(self, desktop, game, sig, lines):
        """Holds C4 while the server goes away and comes back (C4 must stay silent while still
        held). `lines`: the stderr lines there are before."""
        recorder = desktop.recorder

        def restart():
            recorder.wait_for_sound(recorder.mark() - audio.RATE // 10, timeout=5)
            desktop.stop_sound(sig)
            self.wait_for_line(game, GONE_LINE, lines + 1, timeout=10)
            self.server_back(desktop, game, lines + 2)
        game.hold(layout.key_point(0), 0, during=restart)

    def finish(self, game, lines):
        game.escape()
        self.assertEqual(game.wait_for_exit(20), 0, f"stderr: {game.stderr_text()!r}")
        print(f"    {game.stderr_lines()}")
        self.assertEqual(len(game.stderr_lines()), lines, game.stderr_lines())

    def test_killed_then_restarted(self):
        for sig in (signal.SIGKILL, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                name = f"server-{sig.name.lower()}-then-restarted"
                with Desktop(os.path.join(ARTIFACTS, "fault_matrix", name)) as desktop:
                    game = desktop.start_game(BINARY)
                    assert_key_heard(desktop, game, PROBE_KEY, starting=True)
                    self.lose_and_restart(desktop, game, sig, 0)
                    assert_key_heard(desktop, game, PROBE_KEY)
                    self.finish(game, 2)

    def test_restarted_twice(self):
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", "server-restarted-twice")) as desktop:
            game = desktop.start_game(BINARY)
            assert_key_heard(desktop, game, PROBE_KEY, starting=True)
            self.lose_and_restart(desktop, game, signal.SIGTERM, 0)
            assert_key_heard(desktop, game, 4)
            self.lose_and_restart(desktop, game, signal.SIGKILL, 2)
            assert_key_heard(desktop, game, PROBE_KEY)
            self.finish(game, 4)

    def test_exit_while_waiting_for_the_server(self):
        """Esc ends the game at once while it waits for a server that went away, and while the
        server it finds again never answers (as a stopped one)."""
        for frozen in (False, True):
            with self.subTest(frozen=frozen):
                name = f"server-gone-exit{'-frozen-on-return' if frozen else ''}"
                with Desktop(os.path.join(ARTIFACTS, "fault_matrix", name)) as desktop:
                    game = desktop.start_game(BINARY)
                    assert_key_heard(desktop, game, PROBE_KEY, starting=True)
                    desktop.stop_sound()
                    self.wait_for_line(game, GONE_LINE, 1, timeout=10)
                    mute = None
                    if frozen:
                        # A server that takes connections and never answers, as a stopped one.
                        socket_path = desktop.sound.socket
                        if os.path.exists(socket_path):
                            os.unlink(socket_path)
                        mute = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                        mute.bind(socket_path)
                        mute.listen(4)
                        wait_until(lambda: select.select([mute], [], [], 0)[0], timeout=10,
                                   what="the game's next try to wait for the server's answer")
                    try:
                        assert_quick_exit(game, EXIT_SECONDS)
                    finally:
                        if mute:
                            mute.close()
                    self.assertEqual(len(game.stderr_lines()), 1, game.stderr_lines())

    def test_absent_at_start_then_started(self):
        artifacts = os.path.join(ARTIFACTS, "fault_matrix", "server-absent-then-started")
        with Desktop(artifacts, sound=False) as desktop:
            game = desktop.start_game(BINARY)
            self.wait_for_line(game, PREFIX + "no audio output", 1, timeout=20)
            # Presses while nothing can be heard: none may sound later.
            game.flood((0, 4), 10)
            self.server_back(desktop, game, 2)
            assert_key_heard(desktop, game, PROBE_KEY)
            self.finish(game, 2)


class PipeWireTest(unittest.TestCase):
    """What only a PipeWire desktop has: the game's own stream on the daemon, beside its PulseAudio
    service."""

    def test_pulse_service_restarted(self):
        """pipewire-pulse restarted alone: the game's own stream is not one of its clients, goes on
        sounding and has nothing to say."""
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", "pipewire-pulse-restarted"),
                     server="pipewire") as desktop:
            game = desktop.start_game(BINARY)
            assert_key_heard(desktop, game, PROBE_KEY, starting=True)
            desktop.sound.restart_pulse_service()
            desktop.recorder.restart(desktop.env)
            assert_key_heard(desktop, game, 4)
            game.escape()
            self.assertEqual(game.wait_for_exit(20), 0, f"stderr: {game.stderr_text()!r}")
            self.assertEqual(game.stderr_lines(), [])

    def test_odd_sinks(self):
        """A PipeWire daemon whose sink is not the usual one: at 96 kHz, mono, or none at all (the
        session manager then makes a dummy one). The game plays through its PipeWire stream,
        converted to the sink's rate and channels, and says nothing; Esc ends it."""
        for sink in ((96000, 2), (48000, 1), None):
            with self.subTest(sink=sink):
                self.check_sink(sink)

    def check_sink(self, sink):
        name = f"pipewire-sink-{'none' if sink is None else f'{sink[0]}-{sink[1]}ch'}"

        class OddSinkDesktop(Desktop):
            sound_options = {"sink": sink}
            recording = sink is not None
        with OddSinkDesktop(os.path.join(ARTIFACTS, "fault_matrix", name), server="pipewire") as desktop:
            game = desktop.start_game(BINARY)
            if sink:
                assert_key_heard(desktop, game, PROBE_KEY, starting=True)
            else:
                game.hold(layout.key_point(PROBE_KEY), 0.3)
            wait_until(lambda: desktop.sound.playback_streams(native=True) == ["Velmora"], timeout=20,
                       what="the game's own PipeWire stream")
            game.escape()
            self.assertEqual(game.wait_for_exit(20), 0, f"stderr: {game.stderr_text()!r}")
            self.assertEqual(game.stderr_lines(), [])


class UnusableHomeTest(unittest.TestCase):
    def test_home_below_a_file(self):
        """HOME below a regular file, where nothing can be read or made, not even by root: the game
        sounds, and its stderr holds no line of the libraries beneath it (libpulse's about its
        cookie, at every connection)."""
        with Desktop(os.path.join(ARTIFACTS, "fault_matrix", "home-unusable")) as desktop:
            not_a_folder = os.path.join(desktop.runtime, "not-a-folder")
            with open(not_a_folder, "w", encoding="ascii") as f:
                f.write("a file\n")
            env = dict(desktop.env, HOME=os.path.join(not_a_folder, "home"))
            env.pop("XDG_CONFIG_HOME", None)
            game = Game(BINARY, env, desktop.artifacts)
            desktop.games.append(game)
            assert_key_heard(desktop, game, PROBE_KEY, starting=True)
            game.escape()
            self.assertEqual(game.wait_for_exit(20), 0, f"stderr: {game.stderr_text()!r}")
            self.assertEqual(game.stderr_lines(), [])


if __name__ == "__main__":
    unittest.main()
