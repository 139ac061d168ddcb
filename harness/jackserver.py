"""A JACK server of the test's own, on the dummy back end: no sound hardware, its own name, so that
it never meets another JACK server on the machine."""

import glob
import itertools
import os
import subprocess

from .processes import Process, wait_until

RATE = 48000
PERIOD_FRAMES = 256
# jackd waits for clients that died without closing (a game ended by a signal) before it exits and
# removes its semaphores and shared memory from /dev/shm, a second or more for each: it is given
# this long.
STOP_GRACE_SECONDS = 20
# Tells apart the servers one test process starts in turn.
_serial = itertools.count()


def unused_name():
    """A server name no JACK server on the machine has: this process's, told apart from others."""
    return f"velmora-e2e-{os.getpid()}-{next(_serial)}"


def client_env(base, name):
    """`base` with what a JACK client needs to reach the server `name` and only that server: a
    client never starts a server of its own when that one is missing."""
    env = dict(base)
    env["JACK_DEFAULT_SERVER"] = name
    env["JACK_NO_START_SERVER"] = "1"
    return env


class JackServer:
    """jackd --no-realtime -n NAME -d dummy; its output goes to `log_path`. `env` is what its
    clients (the game, the MIDI sender, jack_lsp) need."""

    def __init__(self, base_env, log_path):
        self.name = unused_name()
        self.env = client_env(base_env, self.name)
        self._base_env = base_env
        self._log_path = log_path
        self.start()

    def start(self):
        """Starts the server, also again after stop(), under the same name."""
        with open(self._log_path, "ab") as log:
            self.process = Process(["jackd", "--no-realtime", "-n", self.name, "-d", "dummy",
                                    "-r", str(RATE), "-p", str(PERIOD_FRAMES)],
                                   env=self._base_env, stdout=log, stderr=log)
        try:
            wait_until(self.answers, timeout=30, interval=0.05, what="the JACK server")
        except BaseException:
            self.stop()
            raise

    def ports(self, *options):
        """The full names of the server's ports (jack_lsp with `options`, e.g. "-c" for each
        port's connections, indented under it); empty when it does not answer."""
        result = subprocess.run(["jack_lsp", *options], env=self.env, capture_output=True,
                                text=True, timeout=10, check=False)
        return result.stdout.splitlines() if result.returncode == 0 else []

    def answers(self):
        return self.process.running() and bool(self.ports())

    def connections(self, port):
        """The ports `port` is connected to."""
        found, inside = [], False
        for line in self.ports("-c"):
            if not line.startswith((" ", "\t")):
                inside = line == port
            elif inside:
                found.append(line.strip())
        return found

    def stop(self):
        self.process.stop(grace=STOP_GRACE_SECONDS)
        # Left behind by a server that had to be killed; the name is this server's alone.
        left = glob.glob(f"/dev/shm/jack_sem.*_{self.name}_*") + glob.glob(f"/dev/shm/jack_{self.name}_*")
        for path in left:
            try:
                os.remove(path)
            except FileNotFoundError:
                pass
