"""Soak: random presses and holds all over the keyboard picture, Plays, Changes, list choices and
Judges through the X server, with the real soundfont and a sound server. Two tests play the same
actions:

- test_sanitizers, on the AddressSanitizer + UndefinedBehaviorSanitizer build, with the
  sanitizers as CI configures them (ASan's quarantine at its default, 256 MB, which
  keeps freed memory poisoned long after the free): no report, LeakSanitizer's at exit
  included, and a clean exit by Esc;
- test_memory, with ASan's quarantine off where there is one: the resident memory after the soak within
  2 MB of that after the first 100 actions. Any quarantine makes the resident memory a measure
  of ASan rather than of the game: freed chunks come back late and in another order, so the
  allocator spreads the same live objects over more and more pages (with a quarantine of only
  1 MB, 3 MB more over 900 actions even after purging the allocator, while the game's own live
  memory stays within 1 MB and a build without sanitizers stays flat). The allocation stacks
  kept for reports are cut to two frames in this run for the same reason (each new stack is
  kept for good); freed pages go back to the system at once. Before each reading the C library
  gives back the free pages it keeps in its heaps (malloc_trim through gdb): untrimmed, the
  build players run read from 74 to 77 MB in the same state, up or down with the order of
  its last frees.

Even without a quarantine, ASan's allocator drifts over a long soak: every program the
synthesizer loads brings its samples in allocations of many sizes, and ASan's size-class
regions (and their shadow) keep the high-water mark of that churn. Over 2000 actions the
sanitizer build ended 4.6 MB above its figure after 100 actions, with no LeakSanitizer report,
while the game built without sanitizers ended 0.8 MB below it on the same seed. Over CI's 250 actions it
once ended 2.3 MB above. So the memory is checked on the build players run: ctest registers
test_sanitizers in the sanitizer build and test_memory in the normal one, and run directly the
memory run may take another binary (--memory-binary, VELMORA_SOAK_MEMORY_BINARY).

VELMORA_SOAK_ACTIONS sets the number of actions per run (CI's count is the default),
VELMORA_SOAK_SEED the seed; every run prints both. Run directly from the source tree for the full
soak (the keyboard's layout is read from the --binary's build):
    PYTHONPATH=. /usr/bin/python3 tests/e2e/test_soak.py --binary build-asan/app/velmora \
        --memory-binary build/app/velmora --actions 2000 [--seed N]
"""

import argparse
import os
import random
import sys
import unittest
from unittest import mock

from harness import layout, soak_process
from harness.desktop import Desktop
from harness.settings import ARTIFACTS, BINARY, SOURCE_DIR
from harness.soak_player import SoakPlayer

CI_ACTIONS = 250
FULL_ACTIONS = 2000
ACTIONS = int(os.environ.get("VELMORA_SOAK_ACTIONS", CI_ACTIONS))
MEMORY_BINARY = os.environ.get("VELMORA_SOAK_MEMORY_BINARY") or BINARY
SEED = int(os.environ.get("VELMORA_SOAK_SEED") or random.SystemRandom().randrange(1 << 32))
BASELINE_ACTIONS = 100
RSS_TOLERANCE_KIB = 2048
# The memory is read once it has stayed within 64 KiB for 3 s (the synthesizer loads and frees
# instruments in the background after a list choice).
QUIET_SECONDS = 3.0
QUIET_KIB = 64
SETTLE_TIMEOUT = 30
PROGRESS_EVERY = 250
# Exit takes long under the sanitizers: LeakSanitizer scans the whole heap at the end.
EXIT_TIMEOUT = 180
MEMORY_RUN_OPTIONS = ("quarantine_size_mb=0", "thread_local_quarantine_size_kb=0",
                      "malloc_context_size=2", "allocator_release_to_os_interval_ms=0")
SUPPRESSIONS = os.path.join(SOURCE_DIR, "tests", "lsan.supp")


class SoakTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if ACTIONS <= BASELINE_ACTIONS:
            raise ValueError(f"a soak needs more than {BASELINE_ACTIONS} actions, not {ACTIONS}")
        print(f"soak: {ACTIONS} actions per run, seed {SEED} "
              f"(replay: VELMORA_SOAK_SEED={SEED} VELMORA_SOAK_ACTIONS={ACTIONS}); "
              f"sanitizers on {BINARY}, memory of {MEMORY_BINARY}", flush=True)

    def soak(self, name, binary, asan_options=()):
        """Runs the soak once. Returns the resident memory, as /proc figures in KiB, after the
        first BASELINE_ACTIONS actions and after all of them, and what went wrong at the exit:
        an exit other than a clean one by Esc, sanitizer reports. Fails at once when an action
        fails (a crash, a verdict box missing or left open)."""
        artifacts = os.path.join(ARTIFACTS, "soak", name)
        log_prefix = os.path.join(artifacts, "sanitizer")
        variables = soak_process.sanitizer_environment(os.environ, log_prefix, SUPPRESSIONS,
                                                       asan_options)
        with mock.patch.dict(os.environ, variables):
            desktop = Desktop(artifacts)
        with desktop:
            # Nothing here listens to the sound: minutes of recording would only fill memory.
            desktop.recorder.stop()
            desktop.recorder = None
            game = desktop.start_game(binary)
            with open(os.path.join(artifacts, "actions.log"), "w", encoding="utf-8") as log:
                player = SoakPlayer(game, random.Random(SEED), log)
                try:
                    baseline, end = self.play(name, game, player)
                except Exception as error:
                    self.fail(self.failure(f"{name}: action {player.actions} failed: {error!r}",
                                           game, log_prefix, log))
            game.escape()
            status = game.wait_for_exit(EXIT_TIMEOUT)
        reported = bool(soak_process.sanitizer_reports(log_prefix)
                        or soak_process.report_lines(game.stderr_text()))
        print(f"{name}: {player.actions} actions: "
              + ", ".join(f"{n} {kind}" for kind, n in player.counts.items())
              + f"; {player.hits} presses on a key, {player.misses} beside the keys, "
              f"{player.verdicts} verdict boxes; exit status {status}, "
              f"{'sanitizer reports' if reported else 'no sanitizer report'}", flush=True)
        problems = ([f"{name}: exit status {status} after Esc"] if status != 0 else []) + \
                   ([f"{name}: sanitizer reports"] if reported else [])
        if problems:
            problems = [self.failure("\n".join(problems), game, log_prefix)]
        return baseline, end, problems

    def play(self, name, game, player):
        player.tour()
        while player.actions < BASELINE_ACTIONS:
            player.step()
        baseline = self.settled_memory(name, game, player)
        while player.actions < ACTIONS:
            player.step()
            if player.actions % PROGRESS_EVERY == 0:
                rss = soak_process.memory_kib(game.process.popen.pid)["VmRSS"]
                print(f"{name}: {player.actions} actions, VmRSS {rss} KiB", flush=True)
        return baseline, self.settled_memory(name, game, player)

    def settled_memory(self, name, game, player):
        player.settle()
        pid = game.process.popen.pid
        _, settled = soak_process.settled_rss_kib(pid, QUIET_SECONDS, QUIET_KIB, SETTLE_TIMEOUT)
        soak_process.release_free_memory(pid)
        figures = soak_process.memory_kib(pid)
        print(f"{name}: after {player.actions} actions "
              + ", ".join(f"{k} {v} KiB" for k, v in figures.items())
              + ("" if settled else f" (still moving after {SETTLE_TIMEOUT} s)"), flush=True)
        return figures

    @staticmethod
    def failure(message, game, log_prefix, log=None):
        """`message` with what tells why: the sanitizers' reports, sanitizer lines on stderr,
        the last actions."""
        parts = [message]
        for file_name, text in soak_process.sanitizer_reports(log_prefix):
            parts.append(f"--- {file_name}:\n{text}")
        parts += soak_process.report_lines(game.stderr_text())
        if log:
            log.flush()
            with open(log.name, encoding="utf-8") as f:
                parts.append("--- last actions:\n" + "".join(f.readlines()[-15:]))
        parts.append(f"(seed {SEED})")
        return "\n".join(parts)

    def test_sanitizers(self):
        """No report of any kind over the soak and at the exit."""
        _, _, problems = self.soak("sanitizers", BINARY)
        if problems:
            self.fail("\n".join(problems))

    def test_memory(self):
        """Nothing accumulates: the resident memory after the soak is within 2 MB of that after
        the first 100 actions (each click loads a new picture)."""
        baseline, end, problems = self.soak("memory", MEMORY_BINARY, MEMORY_RUN_OPTIONS)
        growth = end["VmRSS"] - baseline["VmRSS"]
        print(f"memory: VmRSS {baseline['VmRSS']} KiB after {BASELINE_ACTIONS} actions, "
              f"{end['VmRSS']} KiB after {ACTIONS}: {growth:+d} KiB "
              f"(at most {RSS_TOLERANCE_KIB} KiB either way)", flush=True)
        if abs(growth) > RSS_TOLERANCE_KIB:
            problems.insert(0, f"memory: the resident memory grew by {growth} KiB over the soak, "
                               f"more than {RSS_TOLERANCE_KIB} KiB (seed {SEED})")
        if problems:
            self.fail("\n".join(problems))


def main():
    global BINARY, MEMORY_BINARY, ACTIONS, SEED
    parser = argparse.ArgumentParser(description="The sanitizer soak, outside ctest.")
    parser.add_argument("--binary", default=BINARY, help="the sanitizer build's velmora")
    parser.add_argument("--memory-binary", help="the velmora whose memory is checked "
                                                "(default: --binary)")
    parser.add_argument("--actions", type=int, default=FULL_ACTIONS)
    parser.add_argument("--seed", type=int, default=SEED)
    args, rest = parser.parse_known_args()
    if not args.binary:
        parser.error("--binary is needed (or VELMORA_BINARY)")
    BINARY, ACTIONS, SEED = os.path.abspath(args.binary), args.actions, args.seed
    os.environ.setdefault(layout.ENVIRONMENT, layout.build_file(os.path.dirname(os.path.dirname(BINARY))))
    MEMORY_BINARY = os.path.abspath(args.memory_binary or os.environ.get("VELMORA_SOAK_MEMORY_BINARY")
                                    or BINARY)
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
