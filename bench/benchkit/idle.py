"""CPU the game uses while nothing sounds: right after start, and after a key has sounded and died away;
with the sound server's CPU over the same time and, for comparison, with no game running."""

import os
import time

from harness import layout

from .program import ProbedProgram, cpu_seconds

# A released key's note dies away within this time.
RELEASE_SECONDS = 3.0


class IdleResult:
    def __init__(self):
        self.server_alone = []
        self.after_start = []
        self.after_note = []
        self.server_after_start = []
        self.server_after_note = []


def _shares(pids, seconds):
    """The shares of one core each of `pids` uses over the next `seconds`, in per cent."""
    before, t0 = [cpu_seconds(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    return [100.0 * (cpu_seconds(p) - b) / elapsed for p, b in zip(pids, before)]


def measure(session, probe, subject, runs, seconds, logs, settle, progress):
    result = IdleResult()
    server = session.pulse_pid()
    for r in range(runs):
        result.server_alone += _shares([server], seconds)
        program = ProbedProgram(probe, subject.argv, session.env, os.path.join(logs, "idle.log"),
                                expect=subject.expect)
        try:
            time.sleep(settle)
            game, sound = _shares([program.pid, server], seconds)
            result.after_start.append(game)
            result.server_after_start.append(sound)
            program.actions("mousemove", "--window", program.window, *layout.key_point(0), "mousedown", "1",
                            "sleep", "0.3", "mouseup", "1")
            time.sleep(RELEASE_SECONDS)
            game, sound = _shares([program.pid, server], seconds)
            result.after_note.append(game)
            result.server_after_note.append(sound)
        finally:
            program.close()
        progress(f"idle run {r + 1}/{runs}")
    return result
