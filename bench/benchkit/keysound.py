"""Key to sound: key presses on changing programs through the X server, timed by the game's own latency
log (VELMORA_LATENCY_LOG)."""

import os
import time

from . import layout
from .program import CProbedProgram

HOLD_SECONDS = 0.15
GAP_SECONDS = 0.25


def drive(program, presses, progress):
    """`presses` key presses, each after one step down the keyboard list (back to its top after the
    last entry), so that every press plays another program than the one before."""
    w = program.window
    keys = sorted(layout.WHITE_KEYS)
    entry = 0
    for i in range(presses):
        step = "Down" if entry < layout.PROGRAMS - 1 else "Home"
        entry = entry + 1 if step == "Down" else 0
        key = keys[i % len(keys)]
        program.actions("windowfocus", "--sync", w, "mousemove", "--window", w, *layout.KEYBOARD_LIST, "click", "1",
                        "key", step, "mousemove", "--window", w, *layout.key_point(key), "mousedown", "1", "sleep",
                        str(HOLD_SECONDS), "mouseup", "1")
        time.sleep(GAP_SECONDS)
        if (i + 1) % 50 == 0:
            progress(f"key presses {i + 1}/{presses}")


def measure(session, probe, subject, presses, logs, settle, progress):
    """The latency log's lines after `presses` presses."""
    log_path = os.path.join(logs, "latency.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    env = dict(session.env, VELMORA_LATENCY_LOG=log_path)
    program = CProbedProgram(probe, subject.argv, env, os.path.join(logs, "keysound.log"), expect=subject.expect)
    try:
        time.sleep(settle)
        drive(program, presses, progress)
        time.sleep(1.0)
    finally:
        program.close()
    if not os.path.exists(log_path):
        return []
    with open(log_path, encoding="utf-8") as f:
        return f.read().splitlines()


def report(table, lines, build, soundfont):
    table.section("3. Key to sound")
    if not lines:
        table.note("key to sound: the game wrote no latency log (VELMORA_LATENCY_LOG) in this build")
