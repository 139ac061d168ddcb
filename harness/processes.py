"""Background processes that are always torn down, with everything they started."""

import ctypes
import os
import select
import signal
import subprocess
import time

PR_SET_PDEATHSIG = 1
# Loaded here, not between fork and exec, where another thread may hold the loader's lock.
LIBC = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    """Runs in the child before exec: the kernel kills it when the test process dies, even when
    that is killed outright (a ctest timeout) and has no chance to clean up. (Strictly, when the
    thread that started it ends: start children from the main thread.)"""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Process:
    """A child started in a process group of its own, so that stopping it also stops its children."""

    def __init__(self, argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                 pass_fds=(), stdin=subprocess.DEVNULL):
        self.popen = subprocess.Popen(argv, env=env, stdout=stdout, stderr=stderr,
                                      stdin=stdin, pass_fds=pass_fds,
                                      start_new_session=True, preexec_fn=die_with_parent)

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout):
        """The exit status, or None if the process is still running after `timeout` seconds."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self, sig=signal.SIGKILL):
        """Sends `sig` to the whole group at once, without waiting."""
        try:
            os.killpg(self.popen.pid, sig)
        except ProcessLookupError:
            pass

    def stop(self, grace=3.0):
        """Ends the group: SIGTERM, then SIGKILL for whatever is left after `grace` seconds."""
        self.kill(signal.SIGTERM)
        self.wait(grace)
        self.kill(signal.SIGKILL)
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
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout,
                            check=False)
    return result.returncode, result.stdout


def read_line_from(fd, timeout):
    """One line a child writes to the pipe `fd` (as with Xvfb -displayfd), without the newline."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise TimeoutError("timed out waiting for a line from a child process")
        ready, _, _ = select.select([fd], [], [], remaining)
        if not ready:
            continue
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError("child closed its pipe before writing a line")
        data += chunk
    return data.decode().strip()


def start_announcing(argv, env, log_path, timeout=30):
    """Starts a child that tells where to reach it (a display number, a bus address) in a line
    written to a pipe, whose descriptor it is given where "{fd}" stands in `argv`. Returns the
    Process and that line; its output goes to `log_path`."""
    read_end, write_end = os.pipe()
    try:
        try:
            with open(log_path, "wb") as log:
                process = Process([arg.format(fd=write_end) for arg in argv], env=env,
                                  stdout=log, stderr=log, pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            return process, read_line_from(read_end, timeout)
        except BaseException:
            process.stop()
            raise
    finally:
        os.close(read_end)
