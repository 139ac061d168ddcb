"""A player's machine in miniature for one test: X server, session and accessibility bus, sound
server with a null sink and a recording of it. Everything is torn down on close, also after a
failure."""

import os
import shutil
import tempfile

from .game import Game
from .jackserver import JackServer
from .recorder import Recorder
from .sessionbus import SessionBus
from .soundserver import SoundServer, client_env
from .xserver import XServer

# Passed on from the test's own environment to the game (sanitizer settings of a soak build).
PASSED_ON = ("PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


class Desktop:
    """`sound` is True for a running sound server, False for none (the socket the game is given
    leads nowhere). Logs, stderr, screenshots and the recording go to `artifacts`."""

    # The JACK server start_jack() started, if any.
    jack = None

    def __init__(self, artifacts, sound=True):
        self.artifacts = artifacts
        shutil.rmtree(artifacts, ignore_errors=True)
        os.makedirs(artifacts)
        # Socket paths must stay short, so the runtime files live under /tmp, not the build tree.
        self.runtime = tempfile.mkdtemp(prefix="velmora-e2e-")
        self.x = self.bus = self.sound = self.recorder = None
        self.games = []
        try:
            self._start(sound)
        except BaseException:
            self.close()
            raise

    def _start(self, sound):
        home = os.path.join(self.runtime, "home")
        run = os.path.join(self.runtime, "run")
        os.makedirs(home)
        os.makedirs(run, mode=0o700)
        env = {k: os.environ[k] for k in PASSED_ON if k in os.environ}
        env.update(HOME=home, XDG_RUNTIME_DIR=run, LANG="C.UTF-8", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.x = XServer(env, self._log("xvfb.log"))
        env["DISPLAY"] = self.x.display
        self.bus = SessionBus(env, self._log("dbus.log"))
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        self.bus.start_accessibility(env)
        if sound:
            self.sound = SoundServer(env, os.path.join(self.runtime, "pulse"),
                                      self._log("pulseaudio.log"))
            self.env = client_env(env, self.sound.socket)
            self.recorder = Recorder(self.env)
        else:
            self.env = client_env(env, os.path.join(run, "no-sound-server"))

    def _log(self, name):
        return os.path.join(self.artifacts, name)

    def start_jack(self):
        """Starts a JACK server of the desktop's own; the games started from then on reach it."""
        self.jack = JackServer(self.env, self._log("jackd.log"))
        self.env = self.jack.env
        return self.jack

    def start_game(self, binary, args=()):
        game = Game(binary, self.env, self.artifacts, args)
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
        for part in (self.sound, self.bus, self.x):
            if part:
                part.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
