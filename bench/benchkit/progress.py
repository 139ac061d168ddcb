"""The progress history: the game's start with a 200 000-answer history kept against a start with
none (the start must not read it), and what the progress window and the drill wait for with that
history, and a Judge's cost with keeping on (progress_bench)."""

import json
import os
import shutil
import subprocess
import time

from .program import ProbedProgram, sleep_until
from .startup import SETTLE_SECONDS

ANSWERS = 200_000
KEPT = "Velmora, 200 000 answers kept"
NONE = "Velmora, no history"


def make_history(build, folder):
    """A data and a config folder (XDG_DATA_HOME, XDG_CONFIG_HOME) holding a kept history of ANSWERS answers."""
    shutil.rmtree(folder, ignore_errors=True)
    data = os.path.join(folder, "data")
    config = os.path.join(folder, "config", "velmora")
    os.makedirs(config)
    with open(os.path.join(config, "velmora.conf"), "w", encoding="utf-8") as f:
        f.write("[history]\nkeep=true\n")
    subprocess.run([os.path.join(build, "bench", "progress", "make_history"), os.path.join(data, "velmora"),
                    str(ANSWERS)], check=True, timeout=300, stdout=subprocess.DEVNULL)
    return data, os.path.join(folder, "config")


def history_open(pid):
    """Whether the process has any history file open."""
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if "history.sqlite" in os.readlink(f"/proc/{pid}/fd/{fd}"):
                return True
        except OSError:
            pass
    return False


def measure_startup(session, probe, game, rounds, logs, history, progress):
    """Interleaved rounds after a warm-up: window drawn (ms) with the history kept and without, and
    how many starts had the history file open once settled."""
    data, config = history
    kept_env = dict(session.env, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config)
    drawn = {KEPT: [], NONE: []}
    opened = 0
    for r in range(rounds + 1):
        for name, env in ((KEPT, kept_env), (NONE, session.env)):
            log = os.path.join(logs, "startup-progress.log")
            program = ProbedProgram(probe, game.argv, env, log, expect=game.expect)
            try:
                sleep_until(time.monotonic() + SETTLE_SECONDS)
                if name == KEPT and r > 0 and history_open(program.pid):
                    opened += 1
            finally:
                program.close(game.quit_keys)
            if r > 0:
                drawn[name].append(program.drawn_ms)
        progress(f"progress start-up round {r}/{rounds}" + (" (warm-up)" if r == 0 else ""))
    return drawn, opened


def measure_store(build, history, rounds):
    data, config = history
    out = subprocess.run([os.path.join(build, "bench", "progress", "progress_bench"), os.path.join(data, "velmora"),
                          os.path.join(config, "velmora", "velmora.conf"), str(rounds)],
                         check=True, timeout=600, capture_output=True, text=True)
    return json.loads(out.stdout)
