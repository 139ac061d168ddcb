"""Pictures: screenshots of a window through the X server, and the game's bitmaps for comparison."""

import subprocess

import numpy as np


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
