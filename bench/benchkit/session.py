"""The benchmark's own desktop: the end-to-end suite's X server and a PulseAudio server whose only
sink is a null sink, both in a runtime directory of their own and torn down on close. Unlike the
suite's, the sound server keeps no stream of its own running (its idle cost is measured) and runs
with real-time priority where allowed."""

import os
import shutil
import tempfile

from harness.processes import run, wait_until
from harness.soundserver import CHANNELS, RATE, SINK, SoundServer, client_env
from harness.xserver import XServer

__all__ = ["CHANNELS", "RATE", "SINK", "Session"]

# Passed on from the caller's environment to the programs under test.
PASSED_ON = ("PATH", "LANG")


class Session:
    def __init__(self, logs):
        self.logs = logs
        os.makedirs(logs, exist_ok=True)
        # Socket paths must stay short: the runtime files live under /tmp.
        self.runtime = tempfile.mkdtemp(prefix="velmora-bench-")
        self.x = self.sound = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        home = os.path.join(self.runtime, "home")
        run_dir = os.path.join(self.runtime, "run")
        os.makedirs(home, mode=0o700)
        os.makedirs(run_dir, mode=0o700)
        env = {k: os.environ[k] for k in PASSED_ON if k in os.environ}
        env.setdefault("LANG", "C.UTF-8")
        env.update(HOME=home, XDG_RUNTIME_DIR=run_dir, QT_QPA_PLATFORM="xcb")
        self.x = XServer(env, os.path.join(self.logs, "xvfb.log"))
        env["DISPLAY"] = self.x.display
        self.sound = SoundServer(env, os.path.join(self.runtime, "pulse"),
                                  os.path.join(self.logs, "pulseaudio.log"),
                                  keep_running=False, realtime=True)
        self.env = client_env(env, self.sound.socket)
        wait_until(lambda: run(["pactl", "info"], self.env)[0] == 0, timeout=30, interval=0.05,
                   what="the sound server")

    def pulse_pid(self):
        return self.sound.process.popen.pid

    def close(self):
        for part in (self.sound, self.x):
            if part:
                part.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
