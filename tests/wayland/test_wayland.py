"""The game under Wayland: a headless Weston of the test's own, the game with Qt's wayland platform
and no X display, played by a test-only plug-in loaded into the unchanged binary (the headless
compositor takes no input from outside). What the game tells the compositor is read from the
client's protocol log (WAYLAND_DEBUG)."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness.processes import Process, wait_until

BINARY = os.environ.get("VELMORA_BINARY", "")
PLUGIN_DIR = os.environ.get("VELMORA_PLAYER_PLUGIN_DIR", "")
WESTON = os.environ.get("WESTON") or "weston"
ARTIFACTS = os.environ.get("VELMORA_WAYLAND_ARTIFACTS", os.path.join(os.getcwd(), "wayland-artifacts"))
APP_ID = "org.velmora.Velmora"
CLIENT_SIZE = "348x216"
VERDICTS = {"正解！", "もっと高音です", "もっと低音です"}


class Weston:
    """Weston on its headless back end, on a socket in a runtime directory of its own."""

    SOCKET = "velmora-wayland-0"

    def __init__(self, runtime, log_path):
        self.runtime = runtime
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
               "HOME": runtime}
        self.log_path = log_path
        with open(log_path, "wb") as log:
            self.process = Process([WESTON, "--backend=headless-backend.so", f"--socket={self.SOCKET}",
                                    "--idle-time=0", f"--log={log_path}"],
                                   env=env, stdout=log, stderr=log)
        socket = os.path.join(runtime, self.SOCKET)

        def ready():
            if not self.process.running():
                raise RuntimeError(f"weston ended early, see {log_path}")
            return os.path.exists(socket)
        wait_until(ready, 30, what="weston's socket")

    def stop(self):
        self.process.stop()


def player_lines(stderr):
    """The plug-in's "velmora-player: key=value" lines as a dict; "done" as a key of its own."""
    found = {}
    for line in stderr.splitlines():
        if line.startswith("velmora-player: "):
            key, _, value = line[len("velmora-player: "):].partition("=")
            found[key] = value
    return found


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(BINARY and PLUGIN_DIR, "VELMORA_BINARY and VELMORA_PLAYER_PLUGIN_DIR must be set")
        shutil.rmtree(ARTIFACTS, ignore_errors=True)
        os.makedirs(ARTIFACTS)
        self.runtime = tempfile.mkdtemp(prefix="velmora-wayland-")
        os.chmod(self.runtime, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        self.weston = Weston(self.runtime, os.path.join(ARTIFACTS, "weston.log"))
        self.addCleanup(self.weston.stop)

    def run_game(self):
        """Runs one played round; returns the exit status and the game's stderr."""
        home = os.path.join(self.runtime, "home")
        os.makedirs(home, exist_ok=True)
        # No DISPLAY: nothing of X11 may be needed. No sound server either: the game goes on silently.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
               "XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": Weston.SOCKET,
               "QT_QPA_PLATFORM": "wayland", "QT_PLUGIN_PATH": PLUGIN_DIR,
               "QT_QPA_GENERIC_PLUGINS": "velmoraplayer", "WAYLAND_DEBUG": "client",
               "PULSE_SERVER": "unix:" + os.path.join(self.runtime, "no-sound-server")}
        for passed in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if passed in os.environ:
                env[passed] = os.environ[passed]
        stderr_path = os.path.join(ARTIFACTS, "velmora.stderr")
        with open(stderr_path, "wb") as err:
            game = Process([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=err)
            status = game.wait(90)
            if status is None:
                game.stop()
        with open(stderr_path, "rb") as f:
            return status, f.read().decode(errors="replace")

    def test_round_under_weston(self):
        status, stderr = self.run_game()
        seen = player_lines(stderr)
        self.assertIn("done", seen, f"the round was not played to its end; stderr:\n{stderr[-3000:]}")
        self.assertEqual(status, 0, "the game did not end cleanly after Esc")

        with self.subTest("the window as the game sees it"):
            self.assertEqual(seen["platform"], "wayland")
            self.assertEqual(seen["desktop-file"], APP_ID)
            self.assertEqual(seen["title"], "Velmora")
            self.assertEqual((seen["size"], seen["minimum"], seen["maximum"]), (CLIENT_SIZE,) * 3)

        with self.subTest("the input reached the game"):
            self.assertEqual((seen["judge-before-press"], seen["judge-after-press"]), ("disabled", "enabled"))
            self.assertEqual(seen["box-title"], "Velmora")
            self.assertIn(seen["box-text"], VERDICTS)

        with self.subTest("what the compositor was told"):
            # libwayland 1.21 (Debian 12) names an object "xdg_toplevel@16", 1.23 (Debian 13) "xdg_toplevel#16".
            protocol = [line for line in stderr.splitlines() if re.search(r"-> xdg_toplevel[@#]\d", line)]
            titles = [m.group(1) for line in protocol for m in [re.search(r'set_title\("(.*)"\)', line)] if m]
            app_ids = {m.group(1) for line in protocol for m in [re.search(r'set_app_id\("(.*)"\)', line)] if m}
            self.assertEqual(titles[:2], ["Velmora", "Velmora"], "the dialog's and the box's titles")
            self.assertEqual(app_ids, {APP_ID})
            # A fixed size: the same minimum and maximum, as the compositor is told.
            minimum = re.findall(r"set_min_size\((\d+), (\d+)\)", "\n".join(protocol))
            maximum = re.findall(r"set_max_size\((\d+), (\d+)\)", "\n".join(protocol))
            self.assertTrue(minimum and maximum, "no size limits sent")
            self.assertEqual((minimum[0], maximum[0]), (tuple(CLIENT_SIZE.split("x")),) * 2)

        with self.subTest("no X11"):
            self.assertNotIn("xcb", stderr)


if __name__ == "__main__":
    unittest.main()
