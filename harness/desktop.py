"""A player's machine in miniature for one test: X server, session and accessibility bus, sound
server with a null sink and a recording of it, in a runtime folder of its own under /tmp.
Everything is torn down on close, also when starting it failed. The benchmark's session is one
too, with less."""

import os
import shutil
import signal
import tempfile

from .game import Game
from .jackserver import JackServer, client_env as jack_client_env, unused_name
from .recorder import Recorder
from .sessionbus import SessionBus
from .settings import ARTIFACTS
from .pipewireserver import PipeWireServer
from .soundserver import SoundServer, chosen_server, client_env
from .xserver import SCREEN, XServer

# Passed on from the test's own environment to the game (sanitizer settings of a soak build).
PASSED_ON = ("PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


class Desktop:
    """`sound` is True for a running sound server, False for none (the socket the game is given
    leads nowhere until `start_sound`). Logs, stderr, screenshots and the recording go to
    `artifacts`. `screen` ("WIDTHxHEIGHTxDEPTH") gives the X server another screen than the usual
    one; `server` the sound server ("pulseaudio", "pipewire") when not VELMORA_SOUND_SERVER's. A
    subclass changes what the class attributes below say."""

    # The JACK server start_jack() started, if any.
    jack = None
    # The X server's screen, "WIDTHxHEIGHTxDEPTH".
    screen = SCREEN
    # The folder of the runtime files, under /tmp.
    prefix = "velmora-e2e-"
    passed_on = PASSED_ON
    # A session bus with the accessibility bus on it, which the game's window is read through.
    accessibility = True
    # A recording of the sound server's output, kept going by a silent stream of the server's own.
    recording = True
    # What is in `artifacts` from before is removed.
    fresh_artifacts = True
    # The sound server's real-time priority, as a desktop's has (harness.soundserver.SoundServer).
    realtime_sound = False
    # More for the sound server's class (a PipeWire server's `sink`).
    sound_options = {}

    def __init__(self, artifacts, sound=True, screen=None, server=None):
        self.artifacts = artifacts
        # "pulseaudio" or "pipewire"; by default VELMORA_SOUND_SERVER's choice.
        self.server = server or chosen_server()
        if self.fresh_artifacts:
            shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts, exist_ok=True)
        self.with_sound = sound
        self.bus = self.sound = self.recorder = None
        self.games = []
        self.sound_starts = 0
        if screen:
            self.screen = screen
        # Socket paths must stay short, so the runtime files live under /tmp, not the build tree.
        self.runtime = tempfile.mkdtemp(prefix=self.prefix)
        self.x = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    @classmethod
    def for_test(cls, test, **options):
        """A desktop for the test method running in `test` (a unittest.TestCase), its artifacts in
        a folder named after the method, closed when the test cleans up."""
        desktop = cls(os.path.join(ARTIFACTS, test.id().split(".")[-1]), **options)
        test.addCleanup(desktop.close)
        return desktop

    def _start(self):
        env = self._start_x()
        if self.accessibility:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            self.bus = SessionBus(env, self._log("dbus.log"))
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
            self.bus.start_accessibility(env)
        self.base_env = env
        sound_dir = os.path.join(self.runtime, "pulse")
        os.makedirs(sound_dir, mode=0o700)
        self.env = client_env(env, os.path.join(sound_dir, "native"))
        # Until start_jack(), a JACK server of no one's: the game never meets another test's.
        self.env = jack_client_env(self.env, unused_name())
        if self.with_sound:
            self.start_sound()

    def start_sound(self):
        """Starts the sound server on the socket the games are given (again, after
        `stop_sound`), and records it where `recording` says so; the recording goes on where it
        stopped."""
        log = f"{self.server}.log" if not self.sound_starts else f"{self.server}-{self.sound_starts + 1}.log"
        self.sound_starts += 1
        kind = PipeWireServer if self.server == "pipewire" else SoundServer
        self.sound = kind(self.base_env, os.path.join(self.runtime, "pulse"), self._log(log),
                          keep_running=self.recording, realtime=self.realtime_sound, **self.sound_options)
        if self.recording:
            if self.recorder:
                self.recorder.restart(self.env)
            else:
                self.recorder = Recorder(self.env)
        return self.sound

    def stop_sound(self, sig=signal.SIGKILL):
        """Ends the sound server with `sig` (SIGKILL as a crash, SIGTERM as a restart does) and
        waits until it is gone."""
        self.sound.kill(sig)
        self.sound.stop()

    def _start_x(self):
        """Makes the home and runtime folders and starts the X server; returns the environment for
        the programs that follow: of the caller's own variables only those named in `passed_on`."""
        home = os.path.join(self.runtime, "home")
        run = os.path.join(self.runtime, "run")
        os.makedirs(home, mode=0o700)
        os.makedirs(run, mode=0o700)
        env = {k: os.environ[k] for k in self.passed_on if k in os.environ}
        env.setdefault("LANG", "C.UTF-8")
        env.update(HOME=home, XDG_RUNTIME_DIR=run, QT_QPA_PLATFORM="xcb")
        self.x = XServer(env, self._log("xvfb.log"), self.screen)
        env["DISPLAY"] = self.x.display
        return env

    def _log(self, name):
        return os.path.join(self.artifacts, name)

    def start_jack(self):
        """Starts a JACK server of the desktop's own; the games started from then on reach it."""
        self.jack = JackServer(self.env, self._log("jackd.log"))
        self.env = self.jack.env
        return self.jack

    def start_game(self, binary, args=(), env=None):
        """Starts the game; `env` adds variables to the desktop's (a player's LANG)."""
        game = Game(binary, {**self.env, **(env or {})}, self.artifacts, args)
        self.games.append(game)
        return game

    def close(self):
        for game in self.games:
            game.close()
        if self.jack:
            self.jack.stop()
        if self.recorder:
            self.recorder.save(self._log("recording.wav"))
            self.recorder.stop()
        # Last started first.
        for server in (self.sound, self.bus, self.x):
            if server:
                server.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
