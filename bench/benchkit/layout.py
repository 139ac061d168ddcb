"""Where the game's controls lie in its client area, in pixels, and how many entries its lists have."""

CLIENT_SIZE = (348, 216)
PLAY = (241, 21)
# Points inside the edit fields of the two instrument lists.
QUESTION_LIST = (40, 21)
KEYBOARD_LIST = (40, 196)
PICTURE_ORIGIN = (12, 44)
# Picture points on the white keys, lower half: key index -> (x, y).
WHITE_KEYS = {0: (20, 100), 2: (60, 100), 4: (100, 100), 5: (140, 100), 7: (180, 100), 9: (220, 100),
              11: (260, 100), 12: (300, 100)}
LOWEST_NOTE = 60
PROGRAMS = 128


def key_point(key):
    """The client point of white key `key`."""
    x, y = WHITE_KEYS[key]
    return PICTURE_ORIGIN[0] + x, PICTURE_ORIGIN[1] + y
