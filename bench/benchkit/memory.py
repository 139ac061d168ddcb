"""The game's memory after a note on each of ten programs, chosen in the keyboard list with the arrow key
as a player would."""

import os
import time

from harness import layout

from .program import ProbedProgram

PROGRAMS_PLAYED = 10
HOLD_SECONDS = 0.3


def measure(session, probe, subject, runs, logs, settle, progress):
    """VmRSS and VmHWM in kB after the notes, one pair per run."""
    rss, hwm = [], []
    for r in range(runs):
        program = ProbedProgram(probe, subject.argv, session.env, os.path.join(logs, "memory.log"),
                                expect=subject.expect)
        try:
            time.sleep(settle)
            w = program.window
            keys = layout.white_keys()
            keyboard_list = layout.edit_field(layout.KEYBOARD_LIST)
            for i in range(PROGRAMS_PLAYED):
                key = keys[i % len(keys)]
                program.actions("windowfocus", "--sync", w, "mousemove", "--window", w, *keyboard_list,
                                "click", "1", "key", "Down", "mousemove", "--window", w, *layout.key_point(key),
                                "mousedown", "1", "sleep", str(HOLD_SECONDS), "mouseup", "1")
                time.sleep(0.2)
            time.sleep(1.0)
            rss.append(program.status_kb("VmRSS"))
            hwm.append(program.status_kb("VmHWM"))
        finally:
            program.close()
        progress(f"memory run {r + 1}/{runs}")
    return rss, hwm
