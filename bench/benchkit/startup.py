"""Start-up time and memory: the game, the bare Qt dialog and GNU Solfege, each started the same way, in
interleaved rounds so that the machine's ups and downs fall on all three alike."""

import os
import time

from harness import layout

from .program import ProbedProgram, sleep_until

# Memory "after start" is read this long after the window is drawn: the game loads its soundfont in
# the background meanwhile, Solfege parses its lesson files.
SETTLE_SECONDS = 3.0
GAME, FLOOR, SOLFEGE = "Velmora", "bare Qt dialog", "GNU Solfege"


class Subject:
    """A program to start: its command line, the picture its drawn window shows (if known) and the keys
    that end it (None: SIGTERM)."""

    def __init__(self, name, argv, expect=None, quit_keys=("Escape",)):
        self.name = name
        self.argv = argv
        self.expect = expect
        self.quit_keys = quit_keys


def subjects(build, keyboard_ppm, with_solfege, lang="ja"):
    """The game as a player starts it: the default soundfont, with the second one its faulty notes
    come from."""
    found = [Subject(GAME, [os.path.join(build, "app", "velmora"), "--lang", lang],
                     expect=(*layout.PICTURE_ORIGIN, keyboard_ppm)),
             Subject(FLOOR, [os.path.join(build, "bench", "floor", "floor_dialog")])]
    if with_solfege:
        found.append(Subject(SOLFEGE, ["solfege", "--no-splash"], quit_keys=None))
    return found


class StartupResult:
    def __init__(self):
        self.drawn = {}
        self.mapped = {}
        self.rss_kb = {}


def measure(session, probe, all_subjects, rounds, logs, progress):
    """`rounds` measured rounds after one warm-up round (page cache, font and settings caches)."""
    result = StartupResult()
    for s in all_subjects:
        result.drawn[s.name], result.mapped[s.name], result.rss_kb[s.name] = [], [], []
    for r in range(rounds + 1):
        for s in all_subjects:
            log = os.path.join(logs, f"startup-{os.path.basename(s.argv[0])}.log")
            program = ProbedProgram(probe, s.argv, session.env, log, expect=s.expect)
            try:
                sleep_until(time.monotonic() + SETTLE_SECONDS)
                rss = program.status_kb("VmRSS")
            finally:
                program.close(s.quit_keys)
            if r == 0:
                continue
            result.drawn[s.name].append(program.drawn_ms)
            result.mapped[s.name].append(program.mapped_ms)
            result.rss_kb[s.name].append(rss)
        progress(f"start-up round {r}/{rounds}" + (" (warm-up)" if r == 0 else ""))
    return result
