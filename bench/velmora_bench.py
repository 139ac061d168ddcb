"""Velmora's benchmark: start-up, memory, key-to-sound latency, question length, idle cost and MIDI key-to-sound latency
of the real game on an X server and a sound server of the benchmark's own, next to a bare Qt dialog and GNU Solfege.
Prints a table of medians and spreads with the goals. Started by bench/run.sh after the Release build, with the
source tree on PYTHONPATH for the harness package it shares with the end-to-end tests."""

import argparse
import json
import os
import subprocess
import sys
import time

from harness import layout
from harness.recorder import Recorder

from benchkit import idle, keysound, memory, midikeys, progress as history, progress_window, question, startup, trial
from benchkit.report import Goal, Table
from benchkit.session import Session

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
MIB = 1024.0
SETTLE_SECONDS_TEXT = f"{startup.SETTLE_SECONDS:.0f} s"


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the Release build folder")
    parser.add_argument("--rounds", type=int, default=10, help="start-up rounds (each starts all three programs)")
    parser.add_argument("--runs", type=int, default=3, help="runs of the memory and idle measurements")
    parser.add_argument("--presses", type=int, default=200,
                        help="key presses (mouse, and MIDI keys) for the key-to-sound latency")
    parser.add_argument("--plays", type=int, default=20, help="question notes to measure")
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=startup.SETTLE_SECONDS,
                        help="seconds after the window is drawn before the game counts as started")
    parser.add_argument("--no-solfege", action="store_true", help="leave out GNU Solfege")
    parser.add_argument("--no-pipewire", action="store_true",
                        help="measure key to sound on PulseAudio only, not on PipeWire too")
    parser.add_argument("--trials", type=int, default=40, help="trainer's trials to time")
    parser.add_argument("--only", default="1,2,3,4,5,6,7,8", help="the sections to measure, e.g. 3,6")
    parser.add_argument("--lang", default="ja", help="the game's language (--lang of the game)")
    return parser.parse_args()


def progress(text):
    print(f"[bench] {text}", file=sys.stderr, flush=True)


def keyboard_picture(logs, lang):
    """The keyboard picture with no key pressed in the language `lang` (its picture set is the folder
    of that code, the Japanese one res/bitmaps itself), as the PPM window_probe compares the window with."""
    path = os.path.join(logs, "keyboard-101.ppm")
    folder = os.path.join(SOURCE_DIR, "res", "bitmaps", "" if lang == "ja" else lang)
    subprocess.run(["convert", os.path.join(folder, "101.bmp"), "-depth", "8", f"ppm:{path}"], check=True, timeout=30)
    return path


def paired(a, b):
    return [x / y for x, y in zip(a, b)]


def report_startup(table, result):
    g, f, s = startup.GAME, startup.FLOOR, startup.SOLFEGE
    table.section("1. Start-up, exec -> window drawn (X server polled every 2 ms)")
    for name in result.drawn:
        table.add(f"{name}: window mapped", result.mapped[name], "ms")
        table.add(f"{name}: window drawn", result.drawn[name], "ms")
    table.add("Velmora / bare Qt dialog (paired rounds)", paired(result.drawn[g], result.drawn[f]), "x",
              Goal("<= 1.10x", at_most=1.10), digits=2)
    if s in result.drawn:
        table.add("GNU Solfege / Velmora (paired rounds)", paired(result.drawn[s], result.drawn[g]), "x",
                  Goal(">= 4x", at_least=4.0), digits=2)


def report_memory(table, result, after_programs):
    # No goal: docs/memory.md splits the figure by where it comes from; the game's own share beyond
    # a bare Qt dialog is about 2 MiB, the rest is FluidSynth, the soundfont and the programs kept ready.
    table.section(f"2. Memory, VmRSS {SETTLE_SECONDS_TEXT} after the window is drawn")
    for name, values in result.rss_kb.items():
        table.add(f"{name}: after start", [v / MIB for v in values], "MiB")
    rss, hwm = after_programs
    table.add(f"Velmora: after a note on {memory.PROGRAMS_PLAYED} programs", [v / MIB for v in rss], "MiB")
    table.add("Velmora: peak (VmHWM) by then", [v / MIB for v in hwm], "MiB")


def report_question(table, lengths, failed):
    table.section("4. Question note (clarinet), length in the recording less the detector's own excess")
    table.add("Play: note length", lengths, "ms", Goal("1000 +- 2 ms", at_least=998.0, at_most=1002.0), digits=2)
    table.add("Play: largest error", [max(abs(x - 1000.0) for x in lengths)] if lengths else [], "ms",
              Goal("<= 2 ms", at_most=2.0), digits=2)
    if failed:
        table.note(f"{failed} Play presses gave no measurable note")


def report_idle(table, result, seconds, server="PulseAudio", number="5"):
    table.section(f"{number}. Idle CPU on {server} over {seconds:.0f} s, share of one core")
    table.add("Velmora: idle after start", result.after_start, "%", Goal("<= 1 %", at_most=1.0), digits=2)
    table.add("Velmora: idle after a note died away", result.after_note, "%", Goal("<= 1 %", at_most=1.0), digits=2)
    table.add("sound server with no game running", result.server_alone, "%", digits=2)
    table.add("sound server meanwhile (after start)", result.server_after_start, "%", digits=2)
    table.add("sound server meanwhile (after a note)", result.server_after_note, "%", digits=2)


def report_history(table, drawn, opened, store):
    table.section(f"7. Progress history, {history.ANSWERS} answers kept")
    table.add(f"{history.NONE}: window drawn", drawn[history.NONE], "ms")
    table.add(f"{history.KEPT}: window drawn", drawn[history.KEPT], "ms")
    table.add("kept / none (paired rounds)", paired(drawn[history.KEPT], drawn[history.NONE]), "x",
              Goal("<= 1.05x", at_most=1.05), digits=2)
    table.note(f"history file open {SETTLE_SECONDS_TEXT} after start: {opened} of {len(drawn[history.KEPT])} starts")
    table.add("summary, fresh keeper (the window waits)", store["summary_ms"], "ms", Goal("< 150 ms", at_most=150.0))
    table.add("drill's first weights, fresh keeper", store["drill_ms"], "ms", Goal("< 150 ms", at_most=150.0))
    table.add("Judge with keeping on: UI thread's call", store["judge_call_us"], "us", digits=1)
    table.add("Judge with keeping on: answer written", store["judge_written_ms"], "ms", digits=2)


def measure_key_sound(session, probe, game, key_floor, args, logs):
    """The game's latency log and the floor's on `session`'s sound server."""
    progress(f"key to sound on {session.server}")
    log = keysound.measure(session, probe, game, args.presses, logs, args.settle, progress)
    progress(f"key to sound floor on {session.server}")
    return log, keysound.measure_floor(session, key_floor, SOUNDFONT, log, args.presses, logs)


def measure(session, args, build, logs, table, raw):
    """Runs the chosen sections on `session`, adding their rows to `table` and their figures to `raw`."""
    sections = set(args.only.split(","))
    probe = os.path.join(build, "bench", "probe", "window_probe")
    subjects = startup.subjects(build, keyboard_picture(logs, args.lang), not args.no_solfege, args.lang)
    game = subjects[0]
    if {"1", "2"} & sections:
        result = startup.measure(session, probe, subjects, args.rounds, logs, progress)
        report_startup(table, result)
        raw.update(startup_drawn=result.drawn, startup_mapped=result.mapped, rss_kb=result.rss_kb)
        if "2" in sections:
            after_programs = memory.measure(session, probe, game, args.runs, logs, args.settle, progress)
            report_memory(table, result, after_programs)
            raw.update(rss_after_programs_kb=after_programs)
    if "3" in sections:
        key_floor = os.path.join(build, "bench", "keyfloor", "key_floor")
        log, floor_log = measure_key_sound(session, probe, game, key_floor, args, logs)
        keysound.report(table, log)
        keysound.report_floor(table, floor_log, log)
        if not args.no_pipewire:
            pipewire_logs = os.path.join(logs, "pipewire")
            os.makedirs(pipewire_logs, exist_ok=True)
            with Session(pipewire_logs, server="pipewire") as pipewire:
                pw_log, pw_floor_log = measure_key_sound(pipewire, probe, game, key_floor, args, pipewire_logs)
                if "5" in sections:
                    pw_idle = idle.measure(pipewire, probe, game, args.runs, args.idle_seconds, pipewire_logs,
                                           args.settle, progress)
            keysound.report(table, pw_log, "PipeWire", "3c")
            keysound.report_floor(table, pw_floor_log, pw_log, "PipeWire", "3d")
            keysound.report_against_pulse(table, pw_log, log, floor_log)
            if "5" in sections:
                report_idle(table, pw_idle, args.idle_seconds, "PipeWire", "5b")
                raw.update(idle_pipewire=pw_idle.__dict__)
    if "4" in sections:
        progress("rendering the reference notes")
        references = question.render_references(os.path.join(build, "bench", "render", "note_render"), SOUNDFONT,
                                                question.CLARINET)
        # Recorded only here: the recording keeps the sound server busy, which the idle figures must not see.
        recorder = Recorder(session.env, gapless=False)
        try:
            lengths, failed = question.measure(session, recorder, probe, game, args.plays, references, logs,
                                               args.settle)
        finally:
            recorder.stop()
        report_question(table, lengths, failed)
        raw.update(question_ms=lengths)
    if "5" in sections:
        idle_result = idle.measure(session, probe, game, args.runs, args.idle_seconds, logs, args.settle, progress)
        report_idle(table, idle_result, args.idle_seconds)
        raw.update(idle=idle_result.__dict__)
    if "6" in sections:
        sender = os.path.join(build, "tests", "e2e", "midi_sender", "midi_sender")
        presses, log = midikeys.measure(session, probe, game, sender, args.presses, logs, args.settle, progress)
        midikeys.report(table, presses, log)
        raw.update(midi_on_to_start_ms=[p.span_ms("on", "start") for p in presses])
    if "7" in sections:
        progress(f"making a history of {history.ANSWERS} answers")
        kept = history.make_history(build, os.path.join(logs, "history"))
        drawn, opened = history.measure_startup(session, probe, game, args.rounds, logs, kept, progress)
        store = history.measure_store(build, kept, args.runs * 3)
        report_history(table, drawn, opened, store)
        window = progress_window.measure(session, build, kept, args.runs * 3)
        progress_window.report(table, window)
        raw.update(progress_startup_drawn=drawn, progress_store=store, progress_window=window)
    if "8" in sections:
        progress(f"timing {args.trials} trainer's trials")
        heard, logged = trial.measure(session, probe, game, args.trials, logs, args.settle, progress)
        trial.report(table, heard, logged)
        raw.update(trial_errors_ms=trial.errors(heard, logged)[0])


def load_average():
    with open("/proc/loadavg", encoding="ascii") as f:
        return " ".join(f.read().split()[:3])


def main():
    args = parse_args()
    build = os.path.abspath(args.build)
    # The game loads its engine from beside its binary; without it the game measured is a silent one.
    module = os.path.join(build, "app", "velmora-engine.so")
    if not os.path.exists(module):
        sys.exit(f"bench: no engine module at {module}: build the target velmora_engine_module")
    os.environ[layout.ENVIRONMENT] = layout.build_file(build)
    logs = os.path.join(build, "bench-logs")
    os.makedirs(logs, exist_ok=True)
    table = Table()
    raw = {}
    started = time.monotonic()
    load_before = load_average()
    with Session(logs, server="pulseaudio") as session:
        measure(session, args, build, logs, table, raw)
    table.note(f"load average (1, 5, 15 min) before: {load_before}, after: {load_average()}; "
               f"{os.cpu_count()} cores")
    with open(os.path.join(logs, "results.json"), "w", encoding="utf-8") as f:
        json.dump(raw, f, indent=1)
    progress(f"done in {time.monotonic() - started:.0f} s; logs and raw figures in {logs}")
    print(table.render())


if __name__ == "__main__":
    main()
