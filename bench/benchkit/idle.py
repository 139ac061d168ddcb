"""CPU the game uses while nothing sounds: right after start, and after a key has sounded and died away;
with the sound server's CPU over the same time."""

import os
import time

from . import layout
from .program import CProbedProgram, cpu_seconds

# A released key's note dies away within this time.
RELEASE_SECONDS = 3.0


class CIdleResult:
    def __init__(self):
        self.after_start = []
        self.after_note = []
        self.server_after_start = []
        self.server_after_note = []


def _both(game_pid, server_pid, seconds):
    """The shares of one core the game and the sound server use over the next `seconds`, in per cent."""
    g0, s0, t0 = cpu_seconds(game_pid), cpu_seconds(server_pid), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    return (100.0 * (cpu_seconds(game_pid) - g0) / elapsed, 100.0 * (cpu_seconds(server_pid) - s0) / elapsed)


def measure(session, probe, subject, runs, seconds, logs, settle, progress):
    result = CIdleResult()
    for r in range(runs):
        program = CProbedProgram(probe, subject.argv, session.env, os.path.join(logs, "idle.log"),
                                 expect=subject.expect)
        try:
            time.sleep(settle)
            game, server = _both(program.pid, session.pulse_pid(), seconds)
            result.after_start.append(game)
            result.server_after_start.append(server)
            program.actions("mousemove", "--window", program.window, *layout.key_point(0), "mousedown", "1",
                            "sleep", "0.3", "mouseup", "1")
            time.sleep(RELEASE_SECONDS)
            game, server = _both(program.pid, session.pulse_pid(), seconds)
            result.after_note.append(game)
            result.server_after_note.append(server)
        finally:
            program.close()
        progress(f"idle run {r + 1}/{runs}")
    return result
