"""The real game, started on the test's own display and driven through the X server with xdotool:
real pointer and key events, as a player's."""

import os
import subprocess
import time

from . import images, layout
from .processes import Process, wait_until
from .sessionbus import dump_accessible_tree


class GameGone(RuntimeError):
    """The game's process ended while the test still expected it to run."""


class Game:
    """One run of the game; its stdout and stderr go to files in `artifacts`. Construction waits
    for its window."""

    def __init__(self, binary, env, artifacts, args=()):
        self.env = env
        self.artifacts = artifacts
        self.stderr_path = os.path.join(artifacts, "velmora.stderr")
        with open(self.stderr_path, "wb") as err, \
                open(os.path.join(artifacts, "velmora.stdout"), "wb") as out:
            self.process = Process([binary, *args], env=env, stdout=out, stderr=err)
        try:
            self.window = self.wait_for_windows(1, timeout=60)[0]
        except BaseException:
            self.close()
            raise

    # --- plumbing

    def xdotool(self, *args, timeout=30):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                                text=True, timeout=timeout, check=False)
        return result.returncode, result.stdout

    def check_running(self):
        status = self.process.popen.poll()
        if status is not None:
            raise GameGone(f"the game ended with status {status}; stderr: {self.stderr_text()!r}")

    def stderr_text(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stderr_lines(self):
        return [line for line in self.stderr_text().splitlines() if line.strip()]

    # --- windows

    def windows(self):
        """The ids of the visible windows captioned "Velmora", oldest first."""
        status, out = self.xdotool("search", "--onlyvisible", "--name", f"^{layout.CAPTION}$")
        return sorted(int(w) for w in out.split()) if status == 0 else []

    def wait_for_windows(self, count, timeout=20):
        def enough():
            self.check_running()
            found = self.windows()
            return found if len(found) >= count else None
        return wait_until(enough, timeout, what=f"{count} window(s) captioned {layout.CAPTION}")

    def wait_for_window_named(self, pattern, timeout=20):
        """The id of the visible window whose caption matches the regular expression `pattern`
        (the first, oldest, of them): another window of the game than the one captioned "Velmora"."""
        def found():
            self.check_running()
            status, out = self.xdotool("search", "--onlyvisible", "--name", pattern)
            return sorted(int(w) for w in out.split())[0] if status == 0 and out.split() else None
        return wait_until(found, timeout, what=f"a window captioned {pattern!r}")

    def geometry(self, window=None):
        """(x, y, width, height) of a window on the screen."""
        _, out = self.xdotool("getwindowgeometry", "--shell", window or self.window)
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def screenshot(self, window=None, save_as=None):
        pixels = images.screenshot(window or self.window, self.env)
        if save_as:
            images.save_png(pixels, os.path.join(self.artifacts, save_as))
        return pixels

    # --- pointer and keys

    def press(self, point):
        """A click at a client point of the main window."""
        self.check_running()
        self.xdotool("mousemove", "--window", self.window, *point, "click", "1")

    def hold(self, point, seconds, during=None):
        """Presses the left button at a client point, holds it `seconds`, releases it. Without
        `during`, one xdotool run does all three, so the hold is timed there and not by this
        process; with it, `during` runs while the button is down."""
        self.check_running()
        if during is None:
            self.xdotool("mousemove", "--window", self.window, *point, "mousedown", "1",
                         "sleep", f"{seconds:.3f}", "mouseup", "1")
            return
        start = time.monotonic()
        self.xdotool("mousemove", "--window", self.window, *point, "mousedown", "1")
        try:
            during()
            time.sleep(max(0.0, seconds - (time.monotonic() - start)))
        finally:
            self.xdotool("mouseup", "1")

    def flood(self, keys, presses, seconds=0.02, after=0.0):
        """`presses` short presses on the keys `keys` (indices) in turn, each held `seconds` and
        `seconds` apart, then `after` seconds with nothing pressed, all in one xdotool run (timed
        there, not by this process)."""
        self.check_running()
        args = []
        for i in range(presses):
            args += ["mousemove", "--window", self.window, *layout.key_point(keys[i % len(keys)]),
                     "mousedown", "1", "sleep", f"{seconds:.3f}", "mouseup", "1",
                     "sleep", f"{seconds:.3f}"]
        self.xdotool(*args, "sleep", f"{after:.3f}", timeout=60 + presses * seconds * 2)

    def click(self, control):
        self.press(layout.centre(control))

    def keys(self, *names, window=None):
        """Key strokes to a window, which is given the keyboard focus first (there is no window
        manager to do it)."""
        self.check_running()
        self.xdotool("windowfocus", "--sync", window or self.window)
        self.xdotool("key", "--delay", "15", *names)

    def choose_entry(self, control, steps):
        """Moves a list's selection by `steps` entries (down when positive) with the arrow keys,
        after a click into its edit field; every step is a choice, as with a player's arrows."""
        self.press(layout.edit_field(control))
        if steps:
            self.keys(*(["Down"] * steps if steps > 0 else ["Up"] * -steps))

    # --- what the player reads

    def accessible_tree(self):
        return dump_accessible_tree(self.env)

    def accessible(self, role, name=None):
        """The accessible objects of `role` (and `name`), each with its descendants."""
        rows = self.accessible_tree()
        found = []
        for i, row in enumerate(rows):
            if row["role"] == role and (name is None or row["name"] == name):
                subtree = [row]
                for child in rows[i + 1:]:
                    if child["depth"] <= row["depth"]:
                        break
                    subtree.append(child)
                found.append(subtree)
        return found

    def wait_for_box(self, timeout=20):
        """The verdict box: the window captioned "Velmora" that the dialog opens. Returns its
        window id, its caption, the texts of its labels and the names of its buttons, as the
        accessibility bus reports them."""
        box = self.wait_for_windows(2, timeout)[-1]

        def alert():
            self.check_running()
            boxes = self.accessible("alert")
            return boxes[0] if boxes else None
        subtree = wait_until(alert, timeout, interval=0.1, what="the verdict box to be accessible")
        return {
            "window": box,
            "caption": subtree[0]["name"],
            "window_name": self.window_name(box),
            "texts": [row["name"] for row in subtree if row["role"] == "label" and row["name"]],
            "buttons": [row["name"] for row in subtree if row["role"] == "push button"],
        }

    def window_name(self, window):
        _, out = self.xdotool("getwindowname", window)
        return out.strip()

    def dismiss_box(self, box, timeout=20):
        """Presses Return in the verdict box (its one button has the focus) and waits until it is
        gone."""
        self.keys("Return", window=box["window"])
        wait_until(lambda: box["window"] not in self.windows(), timeout,
                   what="the verdict box to close")

    def control_enabled(self, name):
        """Whether the push button named `name` accepts input, as the accessibility bus says."""
        for row in self.accessible_tree():
            if row["role"] == "push button" and row["name"] == name:
                return row["enabled"]
        raise LookupError(f"no push button named {name!r}")

    def wait_until_enabled(self, name, enabled=True, timeout=20):
        """Waits until the push button named `name` is enabled (or disabled)."""
        def reached():
            self.check_running()
            return self.control_enabled(name) == enabled
        wait_until(reached, timeout, interval=0.1,
                   what=f"{name} to be {'enabled' if enabled else 'disabled'}")

    # --- the end

    def escape(self):
        self.keys("Escape")

    def wait_for_exit(self, timeout=20):
        """The exit status, once the process has ended; None if it is still running."""
        return self.process.wait(timeout)

    def close(self):
        if self.process.running():
            self.process.stop()
