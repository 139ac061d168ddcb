"""Key to sound: key presses on changing programs through the X server, timed by the game's own latency
log (VELMORA_LATENCY_LOG), next to the same synthesizer fed directly without the window."""

import os
import time

from . import layout
from .latency_log import CLatencyLog
from .program import CProbedProgram
from .report import CGoal

HOLD_SECONDS = 0.15
# A player picks an instrument and then presses a key, not both at once: the game gets this long to
# make the new program ready.
CHOOSE_SECONDS = 0.3
GAP_SECONDS = 0.2


def drive(program, presses, progress):
    """`presses` key presses, each after one step down the keyboard list (back to its top after the
    last entry), so that every press plays another program than the one before."""
    w = program.window
    keys = sorted(layout.WHITE_KEYS)
    entry = 0
    for i in range(presses):
        step = "Down" if entry < layout.PROGRAMS - 1 else "Home"
        entry = entry + 1 if step == "Down" else 0
        program.actions("windowfocus", "--sync", w, "mousemove", "--window", w, *layout.KEYBOARD_LIST, "click", "1",
                        "key", step)
        time.sleep(CHOOSE_SECONDS)
        program.actions("mousemove", "--window", w, *layout.key_point(keys[i % len(keys)]), "mousedown", "1",
                        "sleep", str(HOLD_SECONDS), "mouseup", "1")
        time.sleep(GAP_SECONDS)
        if (i + 1) % 50 == 0:
            progress(f"key presses {i + 1}/{presses}")


def read_log(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return CLatencyLog(f.read().splitlines())


def measure(session, probe, subject, presses, logs, settle, progress):
    """The game's latency log after `presses` presses; None if it wrote none. The game writes the
    log when it ends normally, so it is ended with Esc."""
    log_path = os.path.join(logs, "latency-game.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    env = dict(session.env, VELMORA_LATENCY_LOG=log_path)
    program = CProbedProgram(probe, subject.argv, env, os.path.join(logs, "keysound.log"), expect=subject.expect)
    try:
        time.sleep(settle)
        drive(program, presses, progress)
        time.sleep(1.0)
    finally:
        program.close(timeout=15)
    return read_log(log_path)


def report(table, log):
    table.section("3. Key to sound (the game's latency log; times where blocks leave the audio callback)")
    if log is None:
        table.note("key to sound: the game wrote no latency log (VELMORA_LATENCY_LOG) in this build")
        return
    pressed = log.pressed()
    output = log.outputs[-1] if log.outputs else None
    if pressed:
        table.add("press -> first non-silent sample out", log.spans_ms("press", "first", pressed), "ms",
                  CGoal("median <= 3 ms", at_most=3.0), digits=2)
        table.add("  of which press -> note-on handed over", log.spans_ms("press", "on", pressed), "ms", digits=2)
        table.add("  of which note-on -> first sample out", log.spans_ms("on", "first", pressed), "ms", digits=2)
    else:
        # A build whose keyboard does not stamp the press yet: the sound layer's part alone.
        pressed = [n for n in log.notes if n.program is not None]
        table.add("note-on -> first non-silent sample out", log.spans_ms("on", "first", pressed), "ms",
                  CGoal("median <= 3 ms", at_most=3.0), digits=2)
        table.note("key to sound: the game's log has no press times; the rows start at the note-on")
    period_ms = output.request_us / 1000.0 if output else None
    release_goal = CGoal(f"p99 <= 1 period ({period_ms:.1f} ms)", at_most=period_ms) if period_ms else None
    if any(n.release is not None for n in pressed):
        table.add("release -> first block after note-off out", log.spans_ms("release", "off", pressed), "ms",
                  release_goal, digits=2, figure="p99")
        table.add("release -> output below -60 dBFS", log.spans_ms("release", "quiet", pressed), "ms", digits=1)
    else:
        table.add("note-off -> first block after it out", log.spans_ms("off_sent", "off", pressed), "ms",
                  release_goal, digits=2, figure="p99")
        table.add("note-off -> output below -60 dBFS", log.spans_ms("off_sent", "quiet", pressed), "ms", digits=1)
    if output:
        table.add(f"output buffer as granted ({output.driver})", [output.buffer_us / 1000.0], "ms",
                  CGoal("<= 10 ms", at_most=10.0), digits=2)
        table.add("audio period (the output's request)", [output.request_us / 1000.0], "ms", digits=2)
    reported = [n.reported_us / 1000.0 for n in pressed if n.reported_us is not None]
    table.add("output latency the sound server reported", reported, "ms", digits=2)
    missing = sum(1 for n in pressed if n.first is None)
    table.note(f"key to sound: {len(pressed)} notes logged, {missing} without a first sample, "
               f"{log.dropped} records dropped, {len(log.outputs)} audio output(s) started")
