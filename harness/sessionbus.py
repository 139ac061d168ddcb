"""A D-Bus session bus of the test's own, through which the accessibility bus is found."""

import json
import os
import subprocess
import sys

from .processes import start_announcing

ATSPI_DUMP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_dump.py")


class SessionBus:
    """dbus-daemon for this test. The accessibility bus launcher and registry that it starts on
    demand join its process group and end with it."""

    def __init__(self, env, log_path):
        self.process, self.address = start_announcing(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
            env, log_path)

    def start_accessibility(self, env):
        """Starts the accessibility bus and its registry now, so that an application started
        afterwards finds them in place and registers at once."""
        dump_accessible_tree(env, timeout=30)

    def stop(self):
        self.process.stop()


def dump_accessible_tree(env, timeout=10):
    """Every accessible object of every application on the accessibility bus, in tree order: dicts
    with its depth, role, name and whether it is enabled."""
    result = subprocess.run([sys.executable, ATSPI_DUMP], env=env, capture_output=True, text=True,
                            timeout=timeout, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"reading the accessibility tree failed: {result.stderr.strip()}")
    return json.loads(result.stdout)
