"""Key to sound: key presses on changing programs through the X server, timed by the game's own latency
log (VELMORA_LATENCY_LOG), next to the same synthesizer fed directly without the window."""

import os
import subprocess
import time

from harness import layout

from .latency_log import LatencyLog
from .program import ProbedProgram
from .report import Goal
from .stats import Summary

HOLD_SECONDS = 0.15
# A player picks an instrument and then presses a key, not both at once: the game gets this long to
# make the new program ready.
CHOOSE_SECONDS = 0.3
GAP_SECONDS = 0.2
# The floor's output period when the game's log names none.
FLOOR_PERIOD_FRAMES = 384


def next_program(program, entry, step):
    """One step through the keyboard list from `entry` in direction `step`, turning at either end, and a
    player's pause after it; returns the new entry and direction."""
    if not 0 <= entry + step < layout.PROGRAMS:
        step = -step
    entry += step
    w = program.window
    program.actions("windowfocus", "--sync", w, "mousemove", "--window", w,
                    *layout.edit_field(layout.KEYBOARD_LIST), "click", "1", "key", "Down" if step > 0 else "Up")
    time.sleep(CHOOSE_SECONDS)
    return entry, step


def drive(program, presses, progress):
    """`presses` key presses, each after one step through the keyboard list, down to its end and back
    up, so that every press plays another program than the one before."""
    w = program.window
    keys = layout.white_keys()
    entry, step = 0, 1
    for i in range(presses):
        entry, step = next_program(program, entry, step)
        program.actions("mousemove", "--window", w, *layout.key_point(keys[i % len(keys)]), "mousedown", "1",
                        "sleep", str(HOLD_SECONDS), "mouseup", "1")
        time.sleep(GAP_SECONDS)
        if (i + 1) % 50 == 0:
            progress(f"key presses {i + 1}/{presses}")


def read_log(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return LatencyLog(f.read().splitlines())


def measure(session, probe, subject, presses, logs, settle, progress):
    """The game's latency log after `presses` presses; None if it wrote none. The game writes the
    log when it ends normally, so it is ended with Esc."""
    log_path = os.path.join(logs, "latency-game.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    env = dict(session.env, VELMORA_LATENCY_LOG=log_path)
    program = ProbedProgram(probe, subject.argv, env, os.path.join(logs, "keysound.log"), expect=subject.expect)
    try:
        time.sleep(settle)
        drive(program, presses, progress)
        time.sleep(1.0)
    finally:
        program.close(timeout=15)
    return read_log(log_path)


def measure_floor(session, key_floor, soundfont, game_log, notes, logs):
    """The latency log of FluidSynth alone with the game's period, `notes` notes; None if it failed."""
    output = game_log.outputs[-1] if game_log and game_log.outputs else None
    period = output.request_frames if output else FLOOR_PERIOD_FRAMES
    log_path = os.path.join(logs, "latency-floor.log")
    if not os.path.exists(key_floor):
        return None
    with open(os.path.join(logs, "key_floor.log"), "wb") as err:
        status = subprocess.run([key_floor, soundfont, str(period), str(notes), log_path], env=session.env,
                                stdout=err, stderr=err, timeout=60 + notes, check=False).returncode
    return read_log(log_path) if status == 0 else None


def at_sink_ms(notes):
    """Press to the note's first rendered samples reaching the sink: their block leaving the audio
    callback, plus the output latency the game's stream reported then (the floor's FluidSynth driver
    reports none). Unlike the first non-silent sample, whose time follows the instrument's attack and
    the tail before it, this is the time of the path alone."""
    return [n.span_ms("press", "start") + n.reported_us / 1000.0 for n in notes
            if n.start is not None and n.reported_us is not None and n.reported_us >= 0]


def report(table, log, server="PulseAudio", number="3"):
    table.section(f"{number}. Key to sound on {server} (the game's latency log; a time is where its block leaves the "
                  "audio callback)")
    if log is None:
        table.note("key to sound: the game wrote no latency log (VELMORA_LATENCY_LOG) in this build")
        return
    notes = log.pressed()
    if not notes:
        table.note("key to sound: the game's log holds no key presses")
        return
    output = log.outputs[-1] if log.outputs else None
    first_rendered = log.spans_ms("press", "start", notes)
    table.add("press -> first rendered samples out", first_rendered, "ms", Goal("median <= 3 ms", at_most=3.0),
              digits=2)
    table.add("  the same, its 99th percentile", first_rendered, "ms", Goal("p99 <= 6 ms", at_most=6.0), digits=2,
              figure="p99")
    table.add("press -> first non-silent sample out", log.spans_ms("press", "first", notes), "ms", digits=2)
    table.add("press -> first rendered samples at the sink", at_sink_ms(notes), "ms", digits=2)
    table.add("  of which press -> note-on handed over", log.spans_ms("press", "on", notes), "ms", digits=2)
    period_ms = output.request_us / 1000.0 if output else None
    table.add("release -> first block after note-off out", log.spans_ms("release", "off", notes), "ms",
              Goal(f"p99 <= 1 period ({period_ms:.1f} ms)", at_most=period_ms) if period_ms else None, digits=2,
              figure="p99")
    table.add("release -> output below -60 dBFS", log.spans_ms("release", "quiet", notes), "ms", digits=1)
    if output:
        table.add(f"output buffer as granted ({output.driver})", [output.buffer_us / 1000.0], "ms",
                  Goal("<= 10 ms", at_most=10.0), digits=2)
        table.add("audio period (the output's request)", [output.request_us / 1000.0], "ms", digits=2)
    table.add("output latency the sound server reported", [n.reported_us / 1000.0 for n in notes
                                                           if n.reported_us is not None], "ms", digits=2)
    missing = sum(1 for n in notes if n.first is None)
    table.note(f"key to sound: {len(notes)} notes, {missing} without a non-silent sample, {log.dropped} records "
               f"dropped, {len(log.outputs)} audio output(s) started")
    # A note whose program was not ready waits in the queue; its "start" would not show the wait.
    table.note(f"key to sound: {log.held} program changes held for their samples, the longest "
               f"{log.longest_hold_ns / 1e6:.1f} ms")


def report_floor(table, log, game_log, server="PulseAudio", number="3b"):
    table.section(f"{number}. Key to sound floor on {server}: FluidSynth alone on its own PulseAudio driver, same "
                  "period,\n    no window; its press and release are the calls that hand over the note-on and note-off")
    if log is None:
        table.note("key to sound floor: key_floor is missing or failed; see key_floor.log")
        return
    notes = log.pressed()
    table.add("press -> first rendered samples out", log.spans_ms("press", "start", notes), "ms", digits=2)
    table.add("press -> first non-silent sample out", log.spans_ms("press", "first", notes), "ms", digits=2)
    table.add("release -> first block after note-off out", log.spans_ms("release", "off", notes), "ms", digits=2,
              figure="p99")
    if game_log:
        report_rendered_against_floor(table, game_log.spans_ms("press", "start", game_log.pressed()),
                                      log.spans_ms("press", "start", notes))
    report_against_floor(table, game_log.pressed() if game_log else [], notes)


def report_rendered_against_floor(table, game_spans, floor_spans):
    """The game's press -> first rendered samples p99 against the floor's: what the window, the press
    path and the game's own stream add to FluidSynth alone."""
    if not game_spans or not floor_spans:
        return
    game, floor = Summary(game_spans), Summary(floor_spans)
    if floor.p99 > 0:
        table.add("first rendered p99, game / floor", [game.p99 / floor.p99], "x", Goal("<= 1.2x", at_most=1.2),
                  digits=2)


def report_against_floor(table, game_notes, floor_notes):
    """The game's first non-silent p99 against the floor's, on the notes where both found one. Both play
    the same programs on the same keys in the same order; a slowly rising note under the tail of the one
    before may never pass the detector's threshold, and such a note, left out of one side's figure only,
    would stand for that side's worst."""
    pairs = [(g.span_ms("press", "first"), f.span_ms("press", "first"))
             for g, f in zip(game_notes, floor_notes) if (g.program, g.key) == (f.program, f.key)]
    both = [(g, f) for g, f in pairs if g is not None and f is not None]
    if not both:
        return
    game, floor = Summary([g for g, _ in both]), Summary([f for _, f in both])
    if floor.p99 > 0:
        table.add("first non-silent p99, game / floor", [game.p99 / floor.p99], "x", Goal("<= 1.2x", at_most=1.2),
                  digits=2)
        table.note(f"first non-silent, game against floor: {len(both)} notes found by both of {len(pairs)} played "
                   f"alike; p99 {game.p99:.1f} ms against {floor.p99:.1f} ms")


def report_against_pulse(table, game_log, pulse_game_log, pulse_floor_log):
    """The game on PipeWire against the game and FluidSynth alone on PulseAudio, measured in the same
    run: a server that raises its own floor shows here."""
    table.section("3e. PipeWire against PulseAudio (same run)")
    if not game_log or not pulse_game_log:
        table.note("PipeWire against PulseAudio: a latency log is missing")
        return
    ours, theirs = at_sink_ms(game_log.pressed()), at_sink_ms(pulse_game_log.pressed())
    if ours and theirs:
        a, b = Summary(ours), Summary(theirs)
        table.add("at the sink median, PipeWire / PulseAudio", [a.median / b.median], "x",
                  Goal("<= 1.2x", at_most=1.2), digits=2)
        table.add("at the sink p99, PipeWire / PulseAudio", [a.p99 / b.p99], "x", Goal("<= 1.2x", at_most=1.2),
                  digits=2)
    if pulse_floor_log:
        floor = Summary(pulse_floor_log.spans_ms("press", "start", pulse_floor_log.pressed()))
        game = Summary(game_log.spans_ms("press", "start", game_log.pressed()))
        if floor.n and game.n and floor.p99 > 0:
            table.add("first rendered p99, PipeWire game / PulseAudio floor", [game.p99 / floor.p99], "x",
                      Goal("<= 1.2x", at_most=1.2), digits=2)
