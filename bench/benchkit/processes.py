"""Background processes that are always torn down, with everything they started."""

import os
import signal
import subprocess
import time


class CProcess:
    """A child in a session of its own, so that stopping it stops its children too."""

    def __init__(self, argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=()):
        self.argv = list(argv)
        self.popen = subprocess.Popen(self.argv, env=env, stdout=stdout, stderr=stderr, stdin=subprocess.DEVNULL,
                                      pass_fds=pass_fds, start_new_session=True)

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout):
        """The exit status, or None if the process still runs after `timeout` seconds."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def signal_group(self, sig):
        try:
            os.killpg(self.popen.pid, sig)
        except ProcessLookupError:
            pass

    def stop(self, grace=3.0):
        """SIGTERM to the group, then SIGKILL for whatever is left after `grace` seconds."""
        self.signal_group(signal.SIGTERM)
        if self.wait(grace) is None:
            self.signal_group(signal.SIGKILL)
            self.wait(grace)


def wait_until(condition, timeout, interval=0.02, what="condition"):
    """Polls `condition` until it returns something true, which is returned; raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def run(argv, env, timeout=30):
    """Runs a short command; returns its exit status and standard output."""
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout, check=False)
    return result.returncode, result.stdout
