"""The benchmark's own desktop: the end-to-end suite's X server and a PulseAudio server whose only
sink is a null sink, both in a runtime directory of their own and torn down on close. Unlike the
suite's, the sound server keeps no stream of its own running (its idle cost is measured) and runs
with real-time priority where allowed."""

import os

from harness.machine import Machine
from harness.processes import run, wait_until
from harness.soundserver import CHANNELS, RATE, SINK, SoundServer, client_env

__all__ = ["CHANNELS", "RATE", "SINK", "Session"]

# Passed on from the caller's environment to the programs under test.
PASSED_ON = ("PATH", "LANG")


class Session(Machine):
    def __init__(self, logs):
        self.logs = logs
        os.makedirs(logs, exist_ok=True)
        self.sound = None
        super().__init__("velmora-bench-")

    def _start(self):
        env = self._start_x(PASSED_ON, os.path.join(self.logs, "xvfb.log"))
        self.sound = SoundServer(env, os.path.join(self.runtime, "pulse"),
                                  os.path.join(self.logs, "pulseaudio.log"),
                                  keep_running=False, realtime=True)
        self.env = client_env(env, self.sound.socket)
        wait_until(lambda: run(["pactl", "info"], self.env)[0] == 0, timeout=30, interval=0.05,
                   what="the sound server")

    def _servers(self):
        return (self.sound, self.x)

    def pulse_pid(self):
        return self.sound.process.popen.pid
