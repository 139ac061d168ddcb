"""A random player for the soak: presses and holds all over the keyboard picture, Plays, Changes,
list choices and Judges, drawn from a seeded generator so that a run can be replayed action by
action. It keeps its own account of what the game must do next (whether Judge opens a verdict
box, where each list stands), which depends on the actions alone, never on timing."""

import functools
import types

from . import layout
from .processes import wait_until

# Share of each kind of action. Play takes a whole second and holds back all input meanwhile, so
# it stays a small share.
WEIGHTS = {"press": 30, "hold": 22, "double": 3, "judge": 17, "change": 8, "play": 3,
           "keyboard list": 9, "question list": 8}

# A press this close to the one before (in pixels, on both axes) could be taken for the second
# click of a double-click, which picks nothing; only the "double" action asks for one.
DOUBLE_CLICK_DISTANCE = 8
HOLD_SECONDS = (0.03, 0.8)
QUESTION_ENTRIES = 129
KEYBOARD_ENTRIES = 128
RANDOM_ENTRY = 0
JUDGE_TIMEOUT = 30


@functools.cache
def regions():
    """The keyboard picture's parts, from the game's layout: its size, the upper parts of the white
    keys between the black keys and the cut-off key at the right edge (none of them is a key) as
    (left, right) columns of the black-key band, and the columns and rows where one key ends and the
    next begins (or no key does)."""
    width, height = layout.PICTURE_SIZE
    band = layout.BLACK_BAND_LAST_ROW
    cut_off = layout.CUT_OFF_KEY_LEFT
    black = [(left, right) for left, right, _ in layout.BLACK_KEYS]
    gaps = tuple(zip([1] + [right + 1 for _, right in black], [left - 1 for left, _ in black] + [cut_off - 1]))
    edges = {cut_off - 1, cut_off}
    for left, right in black:
        edges.update((left - 1, left, right, right + 1))
    for edge, _ in layout.WHITE_KEYS:
        edges.update(c for c in (edge, edge + 1) if c < width)
    return types.SimpleNamespace(width=width, height=height, band=band, gaps=gaps,
                                 cut_off=(cut_off, width - 1), edge_columns=tuple(sorted(edges)),
                                 edge_rows=(band, band + 1))


class SoakPlayer:
    """Plays the running `game` at random with `rng` (a random.Random) and writes every action,
    numbered, to `log` (a text file)."""

    def __init__(self, game, rng, log):
        self.game = game
        self.rng = rng
        self.log = log
        self.actions = 0
        self.counts = {kind: 0 for kind in WEIGHTS}
        self.hits = self.misses = 0
        self.verdicts = 0
        # What the game holds: whether a key is picked, and each list's entry.
        self.picked = False
        self.question_entry = RANDOM_ENTRY
        self.keyboard_entry = 0
        self.last_press = None

    # --- one action

    def step(self):
        kinds = list(WEIGHTS)
        kind = self.rng.choices(kinds, weights=[WEIGHTS[k] for k in kinds])[0]
        self.run(kind)

    def begin(self, kind):
        self.actions += 1
        self.counts[kind] += 1

    def run(self, kind):
        self.begin(kind)
        {"press": self.press, "hold": self.hold, "double": self.double, "judge": self.judge,
         "change": self.change, "play": self.play, "keyboard list": self.choose_keyboard,
         "question list": self.choose_question}[kind]()

    def note(self, text):
        self.log.write(f"{self.actions:5d} {text}\n")

    # --- the keyboard picture

    def picture_point(self):
        """A picture point anywhere, in the gaps, on the cut-off key or on an edge between keys,
        not within double-click distance of the last press."""
        while True:
            where = self.rng.choices(("anywhere", "gap", "cut-off", "edge"), weights=(6, 2, 1, 2))[0]
            picture = regions()
            if where == "anywhere":
                x, y = self.rng.randint(0, picture.width - 1), self.rng.randint(0, picture.height - 1)
            elif where in ("gap", "cut-off"):
                left, right = self.rng.choice(picture.gaps) if where == "gap" else picture.cut_off
                x, y = self.rng.randint(left, right), self.rng.randint(0, picture.band)
            else:
                x = self.rng.choice(picture.edge_columns)
                y = self.rng.choice(picture.edge_rows + (self.rng.randint(0, picture.height - 1),))
            if not self.near_last_press(self.client(x, y)):
                return x, y

    @staticmethod
    def client(x, y):
        return layout.picture_point(x, y)

    def near_last_press(self, point):
        if self.last_press is None:
            return False
        return all(abs(a - b) <= DOUBLE_CLICK_DISTANCE for a, b in zip(point, self.last_press))

    def picked_at(self, x, y):
        """Records the pick of a press at picture point (x, y): every press on the picture
        replaces the last pick, a miss with none."""
        key = layout.key_at(x, y)
        self.picked = key is not None
        if self.picked:
            self.hits += 1
        else:
            self.misses += 1
        return "miss" if key is None else f"key {key}"

    def press(self):
        self.press_at(*self.picture_point())

    def press_at(self, x, y):
        self.note(f"press ({x}, {y}): {self.picked_at(x, y)}")
        self.click_at(self.client(x, y))

    def hold(self):
        x, y = self.picture_point()
        self.hold_at(x, y, round(self.rng.uniform(*HOLD_SECONDS), 3))

    def hold_at(self, x, y, seconds):
        self.note(f"hold ({x}, {y}) {seconds:.3f} s: {self.picked_at(x, y)}")
        self.last_press = self.client(x, y)
        self.game.hold(self.last_press, seconds)

    def double(self):
        """A double-click: the first press picks, the second is no press of its own."""
        x, y = self.picture_point()
        self.note(f"double-click ({x}, {y}): {self.picked_at(x, y)}")
        self.last_press = self.client(x, y)
        self.game.check_running()
        self.game.xdotool("mousemove", "--window", self.game.window, *self.last_press,
                          "click", "--repeat", "2", "--delay", "40", "1")

    def click_at(self, point):
        self.last_press = point
        self.game.press(point)

    # --- buttons

    def judge(self):
        """Judge opens the verdict box exactly when a key is picked; it is dismissed at once."""
        self.note(f"judge ({'a key is picked' if self.picked else 'nothing picked'})")
        self.click_at(layout.centre(layout.JUDGE))
        if not self.picked:
            return
        box = self.game.wait_for_windows(2, timeout=JUDGE_TIMEOUT)[-1]
        self.game.keys("Return", window=box)
        wait_until(lambda: box not in self.game.windows(), JUDGE_TIMEOUT,
                   what="the verdict box to close")
        self.verdicts += 1

    def change(self):
        self.note("change")
        self.picked = False
        self.click_at(layout.centre(layout.CHANGE))

    def play(self):
        self.note("play")
        self.click_at(layout.centre(layout.PLAY))

    # --- lists

    def choose_keyboard(self):
        self.keyboard_entry = self.choose(layout.KEYBOARD_LIST, "keyboard", self.keyboard_entry,
                                          self.step_target(self.keyboard_entry, KEYBOARD_ENTRIES))

    def choose_question(self):
        if self.rng.random() < 0.3:
            target = RANDOM_ENTRY
        else:
            target = self.step_target(self.question_entry, QUESTION_ENTRIES)
        self.question_entry = self.choose(layout.QUESTION_LIST, "question", self.question_entry,
                                          target)

    def step_target(self, entry, entries):
        """An entry a few steps up or down from `entry`, within the list."""
        step = self.rng.choice((-1, 1)) * self.rng.randint(1, 6)
        target = entry + step
        return target if 0 <= target < entries else entry - step

    def choose(self, control, name, entry, target):
        """Moves a list from `entry` to `target` with the arrow keys, every step a choice."""
        label = "ランダム" if name == "question" and target == RANDOM_ENTRY else f"entry {target}"
        self.note(f"{name} list: {label} ({target - entry:+d} steps)")
        self.last_press = layout.edit_field(control)
        self.game.choose_entry(control, target - entry)
        return target

    # --- the start

    def tour(self):
        """Every kind of action once and every key, list entry and verdict box, so that what
        the game and its libraries load on first use is loaded: each of the 13 keys held, a
        press on a gap and on the cut-off key, a double-click, Play, both lists swept from end
        to end and back, Judge after a pick, Change."""
        for x, y in layout.KEY_POINTS:
            self.begin("hold")
            self.hold_at(x, y, 0.05)
            self.run("judge")
        picture = regions()
        for left, right in (picture.gaps[1], picture.cut_off):
            self.begin("press")
            self.press_at((left + right) // 2, picture.band // 2)
        self.run("double")
        self.run("play")
        for target in (KEYBOARD_ENTRIES - 1, 0):
            self.begin("keyboard list")
            self.keyboard_entry = self.choose(layout.KEYBOARD_LIST, "keyboard",
                                              self.keyboard_entry, target)
        for target in (QUESTION_ENTRIES - 1, RANDOM_ENTRY):
            self.begin("question list")
            self.question_entry = self.choose(layout.QUESTION_LIST, "question",
                                              self.question_entry, target)
        self.run("judge")
        self.run("change")

    # --- a state to measure in

    def settle(self):
        """Brings the game to the same state whatever came before, by the same last steps, so
        that what it holds in memory can be compared: the piano on the question (its list's
        entry 1), the keyboard list taken up to entry 6 and back down to the piano one entry at
        a time (the synthesizer keeps the three most recent programs loaded: 0, 1 and 2 at the
        end), key C held on the piano, no verdict box open."""
        self.question_entry = self.choose(layout.QUESTION_LIST, "question", self.question_entry, 1)
        self.keyboard_entry = self.choose(layout.KEYBOARD_LIST, "keyboard", self.keyboard_entry, 6)
        self.keyboard_entry = self.choose(layout.KEYBOARD_LIST, "keyboard", self.keyboard_entry, 0)
        self.hold_at(*layout.KEY_POINTS[0], 0.1)
