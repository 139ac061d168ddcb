#!/usr/bin/env python3
"""Makes the README's pictures of the game, docs/screenshot.png in Japanese and
docs/screenshot-en.png in English: the real game on an X server and a sound server of its own (the
end-to-end tests' harness), a key pressed, Judge clicked, and the screen captured with the dialog
and its verdict box. Run again, for each language, whenever the dialog or its texts change:

    PYTHONPATH=. VELMORA_KEYBOARD_LAYOUT=build/keyboard-layout.json \
        /usr/bin/python3 tools/readme_screenshot.py [--lang ja|en] [--binary build/app/velmora] [--output FILE]
"""

import argparse
import os
import subprocess
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
from harness import layout
from harness.desktop import Desktop

# E4: a white key in the middle of the picture.
KEY = 4
# Each language's picture, unless --output names another file.
OUTPUTS = {"ja": "screenshot.png", "en": "screenshot-en.png"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(SOURCE_DIR, "build", "app", "velmora"))
    parser.add_argument("--lang", choices=sorted(OUTPUTS), default="ja", help="the game's language")
    parser.add_argument("--output")
    args = parser.parse_args()
    output = args.output or os.path.join(SOURCE_DIR, "docs", OUTPUTS[args.lang])

    with tempfile.TemporaryDirectory(prefix="velmora-screenshot-") as artifacts, \
            Desktop(artifacts) as desktop:
        game = desktop.start_game(os.path.abspath(args.binary), ["--lang", args.lang])
        game.press(layout.key_point(KEY))
        game.click(layout.JUDGE)
        box = game.wait_for_box()
        # Both windows, on the screen as they are (there is no window manager, so no frames).
        rects = [game.geometry(), game.geometry(box["window"])]
        left = min(x for x, _, _, _ in rects)
        top = min(y for _, y, _, _ in rects)
        right = max(x + w for x, _, w, _ in rects)
        bottom = max(y + h for _, y, _, h in rects)
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                        "-strip", output], env=desktop.env, check=True, timeout=30)
        game.dismiss_box(box)
        game.escape()
        game.wait_for_exit()
    print(output)


if __name__ == "__main__":
    main()
