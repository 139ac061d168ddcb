"""Where the game's controls and keys lie in its client area, in pixels.

The keyboard picture's part comes from the game's own code: every build writes it to
<build>/keyboard-layout.json (tools/keyboard_layout), and the file VELMORA_KEYBOARD_LAYOUT names is
read on first use of PICTURE_ORIGIN, PICTURE_SIZE, BLACK_BAND_LAST_ROW, WHITE_KEYS (right edge,
key), BLACK_KEYS (left, right, key), CUT_OFF_KEY_LEFT, KEY_POINTS (a point well inside each key),
NOTES (each key's MIDI note), LOWEST_NOTE or PROGRAMS (entries of the keyboard's list)."""

import functools
import json
import os

ENVIRONMENT = "VELMORA_KEYBOARD_LAYOUT"
FILE_NAME = "keyboard-layout.json"

CAPTION = "Velmora"
CLIENT_SIZE = (348, 216)

# Top-left corner and size of each control.
PLAY = (212, 11, 58, 21)
CHANGE = (278, 11, 58, 21)
JUDGE = (212, 185, 58, 21)
EXIT = (278, 185, 58, 21)
QUESTION_LIST = (12, 11, 198, 21)
KEYBOARD_LIST = (12, 186, 198, 21)


def build_file(build_dir):
    """The layout file a build folder holds."""
    return os.path.join(build_dir, FILE_NAME)


@functools.cache
def _keyboard():
    path = os.environ.get(ENVIRONMENT)
    if not path:
        raise RuntimeError(f"{ENVIRONMENT} is not set: name the {FILE_NAME} the build wrote "
                           "(ctest and bench/run.sh set it)")
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    return {
        "PICTURE_ORIGIN": tuple(data["picture_origin"]),
        "PICTURE_SIZE": tuple(data["picture_size"]),
        "BLACK_BAND_LAST_ROW": data["black_band_last_row"],
        "WHITE_KEYS": tuple((k["right_edge"], k["key"]) for k in data["white_keys"]),
        "BLACK_KEYS": tuple((k["left"], k["right"], k["key"]) for k in data["black_keys"]),
        "CUT_OFF_KEY_LEFT": data["cut_off_key_left"],
        "KEY_POINTS": tuple(tuple(p) for p in data["key_centres"]),
        "NOTES": tuple(data["notes"]),
        "LOWEST_NOTE": data["notes"][0],
        "PROGRAMS": data["programs"],
    }


def __getattr__(name):
    try:
        return _keyboard()[name]
    except KeyError:
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}") from None


def centre(control):
    x, y, width, height = control
    return x + width // 2, y + height // 2


def edit_field(control):
    """A point in a list's edit field, clear of its arrow."""
    x, y, _, height = control
    return x + 20, y + height // 2


def picture_point(x, y):
    """The client point of picture point (x, y)."""
    left, top = _keyboard()["PICTURE_ORIGIN"]
    return left + x, top + y


def key_point(key):
    """The client point well inside key `key` (0 to 12)."""
    return picture_point(*_keyboard()["KEY_POINTS"][key])


def white_keys():
    """The white keys' indices, left to right."""
    return [key for _, key in _keyboard()["WHITE_KEYS"]]


def key_at(x, y):
    """The key index under picture point (x, y), or None, by the keyboard's hit regions."""
    keyboard = _keyboard()
    if y > keyboard["BLACK_BAND_LAST_ROW"]:
        return next((key for edge, key in keyboard["WHITE_KEYS"] if x <= edge), None)
    return next((key for left, right, key in keyboard["BLACK_KEYS"] if left <= x <= right), None)


def picture_rect(pixels):
    """The keyboard picture's part of a client-area screenshot."""
    x, y = _keyboard()["PICTURE_ORIGIN"]
    width, height = _keyboard()["PICTURE_SIZE"]
    return pixels[y:y + height, x:x + width]
