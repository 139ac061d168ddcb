"""A player's machine in miniature for one test: X server, session and accessibility bus, sound
server with a null sink and a recording of it. Everything is torn down on close, also after a
failure."""

import os
import shutil
import signal

from .game import Game
from .jackserver import JackServer, client_env as jack_client_env, unused_name
from .machine import Machine
from .recorder import Recorder
from .sessionbus import SessionBus
from .soundserver import SoundServer, client_env

# Passed on from the test's own environment to the game (sanitizer settings of a soak build).
PASSED_ON = ("PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


class Desktop(Machine):
    """`sound` is True for a running sound server, False for none (the socket the game is given
    leads nowhere until `start_sound`). Logs, stderr, screenshots and the recording go to
    `artifacts`. `screen` ("WIDTHxHEIGHTxDEPTH") gives the X server another screen than the usual
    one."""

    # The JACK server start_jack() started, if any.
    jack = None

    def __init__(self, artifacts, sound=True, screen=None):
        self.artifacts = artifacts
        shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts)
        self.with_sound = sound
        self.bus = self.sound = self.recorder = None
        self.games = []
        self.sound_starts = 0
        if screen:
            self.screen = screen
        super().__init__("velmora-e2e-")

    def _start(self):
        env = self._start_x(PASSED_ON, self._log("xvfb.log"))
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
        `stop_sound`), and records it; the recording goes on where it stopped."""
        log = "pulseaudio.log" if not self.sound_starts else f"pulseaudio-{self.sound_starts + 1}.log"
        self.sound_starts += 1
        self.sound = SoundServer(self.base_env, os.path.join(self.runtime, "pulse"), self._log(log))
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

    def _servers(self):
        return (self.sound, self.bus, self.x)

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
        super().close()
