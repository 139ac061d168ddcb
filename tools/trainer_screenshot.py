#!/usr/bin/env python3
"""Makes the README's pictures of the trainer: docs/trainer.png in Japanese (docs/trainer-en.png with
--lang en), the real game on an X server and a sound server of its own (the end-to-end tests'
harness), F3 pressed, a practice session started and a few trials answered by ear, and the screen
captured with the dialog and the trainer's window beside it during a trial's feedback. Run again
whenever the window changes:

    PYTHONPATH=. VELMORA_KEYBOARD_LAYOUT=build/keyboard-layout.json \\
        /usr/bin/python3 tools/trainer_screenshot.py [--lang ja|en] [--binary build/app/velmora] [--output FILE]
"""

import argparse
import os
import sys
import tempfile
import time

from harness import audio, layout
from harness.desktop import Desktop
from harness.question import play_until_heard
from harness.soundserver import RATE

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from readme_screenshot import PROGRESS_SCREEN, SOURCE_DIR, capture  # noqa: E402

# The General MIDI clarinet's program.
CLARINET = 71

OUTPUTS = {"ja": "trainer.png", "en": "trainer-en.png"}
CAPTIONS = {"ja": "Velmora のトレーナー", "en": "Velmora trainer"}
LETTERS = "awsedftgyhujk"
TRIALS = 4
# The trainer's window shows the feedback a moment after the answer.
FEEDBACK_SECONDS = 0.4


def answer_by_ear(game, recorder, wrong):
    """Waits through a trial's mask and gap and answers its question: by its pitch, or one pitch
    class above it when `wrong`."""
    mask = recorder.wait_for_sound(recorder.mark(), timeout=15)
    gap = recorder.wait_for_silence(mask, timeout=10, quiet_seconds=0.5)
    onset = recorder.wait_for_sound(gap, timeout=10)
    recorder.wait_for_frames(onset + RATE // 4, timeout=5)
    note, _ = audio.pitch(recorder.mono(onset, onset + RATE // 4), 48, 83)
    game.keys(LETTERS[(note + (1 if wrong else 0)) % 12])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(SOURCE_DIR, "build", "app", "velmora"))
    parser.add_argument("--lang", choices=sorted(OUTPUTS), default="ja", help="the game's language")
    parser.add_argument("--output")
    args = parser.parse_args()
    output = args.output or os.path.join(SOURCE_DIR, "docs", OUTPUTS[args.lang])

    with tempfile.TemporaryDirectory(prefix="velmora-screenshot-") as artifacts, \
            Desktop(artifacts, screen=PROGRESS_SCREEN) as desktop:
        game = desktop.start_game(os.path.abspath(args.binary), ["--lang", args.lang])
        # The clarinet sounds at once (a random question instrument may barely sound); Tab takes
        # the focus from the list's edit field, where the letters would type.
        game.choose_entry(layout.QUESTION_LIST, CLARINET + 1)
        game.keys("Tab")
        if play_until_heard(game, desktop.recorder) is None:
            sys.exit("the game never sounded")
        desktop.recorder.quiet_mark()
        game.keys("F3")
        window = game.wait_for_window_named(f"^{CAPTIONS[args.lang]}$")
        game.keys("alt+s", window=window)
        for trial in range(TRIALS):
            answer_by_ear(game, desktop.recorder, wrong=trial == TRIALS - 1)
        time.sleep(FEEDBACK_SECONDS)
        capture(desktop, [game.geometry(), game.geometry(window)], output)
        game.escape()
        game.escape()
        game.wait_for_exit()
    print(output)


if __name__ == "__main__":
    main()
