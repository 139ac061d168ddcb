"""Where the game's controls lie in its client area, in pixels."""

CAPTION = "Velmora"
CLIENT_SIZE = (348, 216)

# Top-left corner and size of each control.
PLAY = (212, 11, 58, 21)
CHANGE = (278, 11, 58, 21)
JUDGE = (212, 185, 58, 21)
EXIT = (278, 185, 58, 21)
QUESTION_LIST = (12, 11, 198, 21)
KEYBOARD_LIST = (12, 186, 198, 21)

PICTURE_ORIGIN = (12, 44)
PICTURE_SIZE = (321, 128)

# A point well inside each key, in picture coordinates, by key index (C4 to C5).
KEY_POINTS = [(20, 100), (40, 30), (60, 100), (80, 30), (100, 100), (140, 100), (160, 30),
              (180, 100), (200, 30), (220, 100), (240, 30), (260, 100), (300, 100)]
LOWEST_NOTE = 60


def centre(control):
    x, y, width, height = control
    return x + width // 2, y + height // 2


def key_point(key):
    """The client point of key `key` (0 to 12)."""
    x, y = KEY_POINTS[key]
    return PICTURE_ORIGIN[0] + x, PICTURE_ORIGIN[1] + y


def picture_rect(pixels):
    """The keyboard picture's part of a client-area screenshot."""
    x, y = PICTURE_ORIGIN
    width, height = PICTURE_SIZE
    return pixels[y:y + height, x:x + width]
