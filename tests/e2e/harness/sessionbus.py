"""A D-Bus session bus of the test's own, through which the accessibility bus is found."""

import json
import os
import subprocess
import sys

from .processes import CProcess, read_line_from

ATSPI_DUMP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_dump.py")


class CSessionBus:
    """dbus-daemon for this test. The accessibility bus launcher and registry that it starts on
    demand join its process group and end with it."""

    def __init__(self, env, log_path):
        read_end, write_end = os.pipe()
        try:
            with open(log_path, "wb") as log:
                self.process = CProcess(
                    ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--print-address={write_end}"],
                    env=env, stdout=log, stderr=log, pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            try:
                self.address = read_line_from(read_end, timeout=30)
            except BaseException:
                self.process.stop()
                raise
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def start_accessibility(self, env):
        """Starts the accessibility bus and its registry now, so that an application started
        afterwards finds them in place and registers at once."""
        dump_accessible_tree(env, timeout=30)

    def stop(self):
        self.process.stop()


def dump_accessible_tree(env, timeout=10):
    """Every accessible object of every application on the accessibility bus, in tree order: dicts
    with depth, role, name, text (None where the object has no text) and screen extents."""
    result = subprocess.run([sys.executable, ATSPI_DUMP], env=env, capture_output=True, text=True,
                            timeout=timeout, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"reading the accessibility tree failed: {result.stderr.strip()}")
    return json.loads(result.stdout)
