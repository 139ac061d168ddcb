"""Pictures: screenshots of a window through the X server, and the game's bitmaps for comparison."""

import os
import subprocess
import time

import numpy as np

from . import layout
from .settings import SOURCE_DIR


def parse_ppm(data):
    """An 8-bit binary PPM (P6) as an array of rows of RGB pixels."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise ValueError(f"not an 8-bit binary PPM: {magic!r}, maxval {maxval}")
    pixels = np.frombuffer(data, dtype=np.uint8, count=width * height * 3, offset=position + 1)
    return pixels.reshape(height, width, 3)


def to_rgb(source, env=None):
    """Any picture ImageMagick reads (a file, or `-window ID` on the display of `env`) as RGB."""
    command = ["import", "-window", source] if source.startswith("0x") else ["convert", source]
    result = subprocess.run(command + ["-depth", "8", "ppm:-"], env=env, capture_output=True,
                            timeout=30, check=True)
    return parse_ppm(result.stdout)


def screenshot(window, env):
    """The window's pixels as the X server holds them (no window manager: the client area)."""
    return to_rgb(f"0x{window:x}", env)


def load_bitmap(path):
    return to_rgb(path)


def game_bitmap(number, picture_set=""):
    """The game's own bitmap `number` of a language's picture set (res/bitmaps, res/bitmaps/de …)."""
    return load_bitmap(os.path.join(SOURCE_DIR, "res", "bitmaps", picture_set, f"{number}.bmp"))


def save_png(pixels, path):
    height, width, _ = pixels.shape
    header = f"P6\n{width} {height}\n255\n".encode()
    subprocess.run(["convert", "ppm:-", path], input=header + pixels.tobytes(), timeout=30,
                   check=True)


def differing_pixels(a, b):
    """How many pixels of two equally sized pictures differ in any channel."""
    if a.shape != b.shape:
        raise ValueError(f"pictures of different sizes: {a.shape} and {b.shape}")
    return int(np.any(a != b, axis=2).sum())


def assert_picture(game, number, shot_name, timeout=10, picture_set=""):
    """Waits until the keyboard in `game`'s window shows the game's bitmap `number` (of
    `picture_set`); saves the last screenshot as `shot_name` among the game's artifacts, and fails
    with it if the keyboard does not show that bitmap within `timeout` seconds."""
    expected = game_bitmap(number, picture_set)
    deadline = time.monotonic() + timeout
    while True:
        shot = game.screenshot()
        differing = differing_pixels(layout.picture_rect(shot), expected)
        if differing == 0 or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    save_png(shot, os.path.join(game.artifacts, shot_name))
    if differing:
        raise AssertionError(f"{differing} pixels of the keyboard differ from bitmap {number} (see {shot_name})")
