"""Play, pressed many times across fresh starts of the game, to catch a Play that stays silent.
Each start is a fresh desktop of the tests' harness; the question's instrument is chosen as the
typed-keys test does (the clarinet, or `--program`); Play is clicked until it first sounds (the
synthesizer loads after the window shows), then `--plays` times more, each of which must sound,
and each of the clarinet's. `--jobs` desktops run side by side, `--busy` busy loops beside them
load the machine. Prints one line per start and a summary; the artifacts (logs, recording,
screenshots) of a start with a fault are kept under ARTIFACTS/play_many, the others removed.

  python3 -B tests/e2e/play_many.py --starts 40 --plays 5 --jobs 4 --busy 8

It needs the environment ctest gives the end-to-end tests (PYTHONPATH, VELMORA_BINARY,
VELMORA_KEYBOARD_LAYOUT, VELMORA_E2E_ARTIFACTS)."""

import argparse
import json
import multiprocessing
import os
import shutil
import subprocess
import sys
import time

from harness import audio, layout
from harness.desktop import Desktop
from harness.settings import ARTIFACTS, BINARY

CLARINET = 71
CLARINET_EVEN_OVER_ODD_DB = -12.0
# As harness.question: a Play that is not heard within this long counts as silent.
PLAY_TIMEOUT = 3.0
# Plays tried before the first one sounds (the synthesizer loading).
FIRST_TRIES = 10


def one_play(game, recorder, program):
    """Clicks Play; returns the delay to the first sound in ms and whether the note was the
    clarinet's, or None when nothing sounded."""
    mark = recorder.quiet_mark()
    game.click(layout.PLAY)
    try:
        onset = recorder.wait_for_sound(mark, timeout=PLAY_TIMEOUT)
    except TimeoutError:
        return None
    delay = (onset - mark) * 1000 / audio.RATE
    recording = recorder.mono(mark, recorder.wait_for_silence(onset, timeout=10))
    found = audio.find_note(recording)
    clarinet = None
    if found is not None and program == CLARINET:
        samples = recording[found.onset:found.end]
        clarinet = audio.even_over_odd_db(samples, audio.pitch(samples)[1]) < CLARINET_EVEN_OVER_ODD_DB
    return delay, clarinet


def state(desktop, game):
    """What the desktop shows when a Play stayed silent."""
    frames_before = desktop.recorder.frames()
    time.sleep(0.5)
    return {
        "recording_grows": desktop.recorder.frames() > frames_before,
        "streams": desktop.sound.playback_streams(),
        "running": game.process.running(),
        "stderr": game.stderr_lines(),
        "play_enabled": game.control_enabled("再生"),
    }


def start_once(index, plays, program):
    artifacts = os.path.join(ARTIFACTS, "play_many", f"start-{index:04d}")
    result = {"start": index, "first_tries": 0, "delays": [], "silent": [], "not_clarinet": 0,
              "error": None}
    desktop = None
    try:
        desktop = Desktop(artifacts)
        game = desktop.start_game(BINARY)
        game.choose_entry(layout.QUESTION_LIST, program + 1)
        for _ in range(FIRST_TRIES):
            result["first_tries"] += 1
            heard = one_play(game, desktop.recorder, program)
            if heard is not None:
                result["delays"].append(heard[0])
                result["not_clarinet"] += heard[1] is False
                break
        else:
            result["silent"].append({"play": 0, **state(desktop, game)})
            game.screenshot(save_as="silent.png")
            return result
        for play in range(1, plays + 1):
            heard = one_play(game, desktop.recorder, program)
            if heard is None:
                result["silent"].append({"play": play, **state(desktop, game)})
                game.screenshot(save_as=f"silent-{play}.png")
            else:
                result["delays"].append(heard[0])
                result["not_clarinet"] += heard[1] is False
    except Exception as e:  # noqa: BLE001 - every failure is reported, the run goes on
        result["error"] = repr(e)
    finally:
        if desktop:
            desktop.close()
        if not result["silent"] and not result["error"] and not result["not_clarinet"]:
            shutil.rmtree(artifacts, ignore_errors=True)
    return result


def worker(args):
    return start_once(*args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--plays", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--busy", type=int, default=0, help="busy loops beside the games")
    parser.add_argument("--first", type=int, default=0, help="number of the first start")
    parser.add_argument("--program", type=int, default=CLARINET,
                        help="the question's program (default the clarinet, 71)")
    options = parser.parse_args()
    busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(options.busy)]
    silent_plays = plays = failed_starts = 0
    try:
        # Fresh processes for every start: the harness's children die with the thread that
        # started them.
        with multiprocessing.get_context("spawn").Pool(options.jobs, maxtasksperchild=1) as pool:
            jobs = [(options.first + i, options.plays, options.program) for i in range(options.starts)]
            for result in pool.imap_unordered(worker, jobs):
                plays += len(result["delays"]) + len(result["silent"])
                silent_plays += len(result["silent"])
                failed_starts += bool(result["silent"] or result["error"] or result["not_clarinet"])
                print(json.dumps(result), flush=True)
    finally:
        for p in busy:
            p.kill()
            p.wait()
    print(f"{options.starts} starts, {plays} plays, {silent_plays} silent, "
          f"{failed_starts} starts with a fault", flush=True)
    return 1 if failed_starts else 0


if __name__ == "__main__":
    sys.exit(main())
