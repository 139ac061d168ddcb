#!/usr/bin/env python3
"""Makes the README's pictures of the game: docs/screenshot.png in Japanese (docs/screenshot-en.png
with --lang en), the real game on an X server and a
sound server of its own (the end-to-end tests' harness), a key pressed, Judge clicked, and the
screen captured with the dialog and its verdict box; docs/progress.png, the game with a month's
sample history kept (bench/window/sample_history) and its progress window opened with F2 beside it;
and docs/progress-trainer.png (docs/progress-trainer-en.png with --lang en), the same window's
trainer page over four weeks of the trainer's trials besides (bench/window/sample_trainer_history).
Run again whenever the dialog or the window changes:

    PYTHONPATH=. VELMORA_KEYBOARD_LAYOUT=build/keyboard-layout.json \
        /usr/bin/python3 tools/readme_screenshot.py [--lang ja|en] [--binary build/app/velmora] [--output FILE] \
        [--progress-output docs/progress.png] [--trainer-output FILE] \
        [--sample-history build/bench/window/sample_history]
"""

import argparse
import os
import subprocess
import tempfile

from harness import layout
from harness.desktop import Desktop
from harness.processes import wait_until

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# E4: a white key in the middle of the picture.
KEY = 4
# Each language's picture of the dialog, unless --output names another file.
OUTPUTS = {"ja": "screenshot.png", "en": "screenshot-en.png"}
# Each language's picture of the progress window's trainer page, and the texts it waits for.
TRAINER_OUTPUTS = {"ja": "progress-trainer.png", "en": "progress-trainer-en.png"}
PROGRESS_CAPTIONS = {"ja": "Velmora の成績", "en": "Velmora progress"}
TRAINER_LEVEL = {"ja": "レベル ", "en": "Level "}
TRAINER_DAYS = 28
# A screen on which the progress window stands beside the dialog.
PROGRESS_SCREEN = "1600x1000x24"
# The sample history: a month of practice, some twenty answers a day.
SAMPLE_ANSWERS = 640
SAMPLE_DAYS = 30


def capture(desktop, windows, output):
    """The screen's part that holds `windows` ((x, y, width, height) each) to `output`; there is no
    window manager, so no frames."""
    left = min(x for x, _, _, _ in windows)
    top = min(y for _, y, _, _ in windows)
    right = max(x + w for x, _, w, _ in windows)
    bottom = max(y + h for _, y, _, h in windows)
    subprocess.run(["import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                    "-strip", output], env=desktop.env, check=True, timeout=30)


def keep_sample_history(desktop, sample_history, sample_trainer_history=None):
    """The game's sample history kept under the desktop's HOME, with the trainer's trials besides
    when `sample_trainer_history` is given."""
    home = desktop.env["HOME"]
    config = os.path.join(home, ".config", "velmora")
    os.makedirs(config)
    with open(os.path.join(config, "velmora.conf"), "w", encoding="utf-8") as f:
        f.write("[history]\nkeep=true\n")
    data = os.path.join(home, ".local", "share", "velmora")
    subprocess.run([sample_history, data, str(SAMPLE_ANSWERS), str(SAMPLE_DAYS)], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)
    if sample_trainer_history:
        subprocess.run([sample_trainer_history, data, str(TRAINER_DAYS)], check=True, timeout=60,
                       stdout=subprocess.DEVNULL)


def progress_picture(binary, sample_history, output):
    with tempfile.TemporaryDirectory(prefix="velmora-screenshot-") as artifacts, \
            Desktop(artifacts, screen=PROGRESS_SCREEN) as desktop:
        keep_sample_history(desktop, sample_history)
        game = desktop.start_game(binary, ["--lang", "ja"])
        game.keys("F2")
        window = game.wait_for_window_named("^Velmora の成績$")
        # Drawn once its figures are in: its labels say so on the accessibility bus.
        wait_until(lambda: any(row["name"].startswith("答えた数: ") for row in game.accessible_tree()), 20,
                   what="the window's figures")
        capture(desktop, [game.geometry(), game.geometry(window)], output)
        game.escape()
        game.wait_for_exit()


def trainer_page_picture(binary, sample_history, sample_trainer_history, lang, output):
    with tempfile.TemporaryDirectory(prefix="velmora-screenshot-") as artifacts, \
            Desktop(artifacts, screen=PROGRESS_SCREEN) as desktop:
        keep_sample_history(desktop, sample_history, sample_trainer_history)
        game = desktop.start_game(binary, ["--lang", lang])
        game.keys("F2")
        window = game.wait_for_window_named(f"^{PROGRESS_CAPTIONS[lang]}$")
        # The page comes once the kept trials are read.
        wait_until(lambda: any(row["name"].startswith(TRAINER_LEVEL[lang]) for row in game.accessible_tree()), 20,
                   what="the trainer's page")
        game.keys("alt+t", window=window)
        wait_until(lambda: any(row["name"].startswith(TRAINER_LEVEL[lang]) and row.get("showing", True)
                               for row in game.accessible_tree()), 20, what="the trainer's page shown")
        capture(desktop, [game.geometry(), game.geometry(window)], output)
        game.escape()
        game.wait_for_exit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(SOURCE_DIR, "build", "app", "velmora"))
    parser.add_argument("--lang", choices=sorted(OUTPUTS), default="ja", help="the game's language")
    parser.add_argument("--output")
    parser.add_argument("--progress-output", default=os.path.join(SOURCE_DIR, "docs", "progress.png"))
    parser.add_argument("--trainer-output")
    parser.add_argument("--sample-history",
                        default=os.path.join(SOURCE_DIR, "build", "bench", "window", "sample_history"))
    args = parser.parse_args()
    output = args.output or os.path.join(SOURCE_DIR, "docs", OUTPUTS[args.lang])

    with tempfile.TemporaryDirectory(prefix="velmora-screenshot-") as artifacts, \
            Desktop(artifacts) as desktop:
        game = desktop.start_game(os.path.abspath(args.binary), ["--lang", args.lang])
        game.press(layout.key_point(KEY))
        game.click(layout.JUDGE)
        box = game.wait_for_box()
        # Both windows, on the screen as they are.
        capture(desktop, [game.geometry(), game.geometry(box["window"])], output)
        game.dismiss_box(box)
        game.escape()
        game.wait_for_exit()
    print(output)
    # The progress window's picture is of the Japanese game only; its trainer page's of both.
    if args.lang == "ja":
        progress_picture(os.path.abspath(args.binary), os.path.abspath(args.sample_history), args.progress_output)
        print(args.progress_output)
    trainer_output = args.trainer_output or os.path.join(SOURCE_DIR, "docs", TRAINER_OUTPUTS[args.lang])
    sample_trainer_history = os.path.join(os.path.dirname(os.path.abspath(args.sample_history)),
                                          "sample_trainer_history")
    trainer_page_picture(os.path.abspath(args.binary), os.path.abspath(args.sample_history), sample_trainer_history,
                         args.lang, trainer_output)
    print(trainer_output)


if __name__ == "__main__":
    main()
