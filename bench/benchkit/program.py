"""A program under test, started through window_probe on the benchmark's display: when its window was
mapped and drawn, what it holds in memory and uses of the CPU, and real pointer and key events for it."""

import os
import re
import signal
import subprocess
import time

from harness.processes import Process, run

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
RESULT = re.compile(r"pid=(\d+) window=(0x[0-9a-f]+) width=(\d+) height=(\d+) mapped_ms=([\d.]+) drawn_ms=([\d.]+)")


class StartFailed(RuntimeError):
    pass


class ProbedProgram:
    """`expect` is (x, y, ppm): the drawn window must show that picture there; otherwise any content
    counts as drawn."""

    def __init__(self, probe, argv, env, log_path, expect=None, timeout=60):
        self.env = env
        self.log_path = log_path
        options = ["--timeout", str(timeout)]
        if expect:
            options += ["--expect", "{},{},{}".format(*expect)]
        with open(log_path, "wb") as log:
            self.probe = Process([probe, *options, "--", *argv], env=env, stdout=subprocess.PIPE, stderr=log)
        line = self.probe.popen.stdout.readline().decode()
        found = RESULT.match(line)
        if not found:
            self.probe.stop()
            raise StartFailed(f"{argv[0]}: no window drawn ({line.strip() or 'no report'}); see {log_path}")
        self.pid = int(found[1])
        self.window = found[2]
        self.size = (int(found[3]), int(found[4]))
        self.mapped_ms = float(found[5])
        self.drawn_ms = float(found[6])

    # --- what the kernel says about it

    def status_kb(self, field):
        """A size field of /proc/PID/status (VmRSS, VmHWM, ...) in kB."""
        with open(f"/proc/{self.pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise LookupError(field)

    def cpu_seconds(self):
        """User plus system time of all its threads so far, from /proc/PID/stat."""
        return cpu_seconds(self.pid)

    # --- pointer and keys, through the X server as a player's

    def xdotool(self, *args):
        return run(["xdotool", *map(str, args)], self.env)

    def focus_and_keys(self, *keys):
        self.xdotool("windowfocus", "--sync", self.window, "key", "--delay", "10", *keys)

    def actions(self, *args):
        """One xdotool run with several commands, so that their timing is xdotool's, not ours."""
        self.xdotool(*args)

    # --- the end

    def close(self, keys=("Escape",), timeout=5):
        """Ends the program with `keys` if it takes them, else with SIGTERM."""
        if self.probe.running() and keys:
            self.focus_and_keys(*keys)
            if self.probe.wait(timeout) is not None:
                return
        self.probe.kill(signal.SIGTERM)
        if self.probe.wait(timeout) is None:
            self.probe.stop()
        self.probe.popen.stdout.close()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of stat (utime, stime) are the 12th and 13th after the command name.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def sleep_until(deadline):
    remaining = deadline - time.monotonic()
    if remaining > 0:
        time.sleep(remaining)
