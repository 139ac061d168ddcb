"""The benchmark's own desktop: an X server with a black root window and a PulseAudio server whose only
sink is a null sink, both in a runtime directory of their own and torn down on close."""

import os
import select
import shutil
import subprocess
import tempfile
import time

from .processes import CProcess, run, wait_until

SINK = "velmora_bench"
RATE = 44100
CHANNELS = 2
SCREEN = "1024x768x24"
# Passed on from the caller's environment to the programs under test.
PASSED_ON = ("PATH", "LANG")


def _read_line(fd, timeout):
    """One line a child writes to the pipe `fd`, without the newline."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise TimeoutError("timed out waiting for the X server's display number")
        if select.select([fd], [], [], remaining)[0]:
            chunk = os.read(fd, 64)
            if not chunk:
                raise RuntimeError("the X server ended before it named its display")
            data += chunk
    return data.decode().strip()


class CSession:
    def __init__(self, logs):
        self.logs = logs
        os.makedirs(logs, exist_ok=True)
        # Socket paths must stay short: the runtime files live under /tmp.
        self.runtime = tempfile.mkdtemp(prefix="velmora-bench-")
        self.x = self.pulse = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        home = os.path.join(self.runtime, "home")
        run_dir = os.path.join(self.runtime, "run")
        pulse_dir = os.path.join(self.runtime, "pulse")
        for d in (home, run_dir, pulse_dir):
            os.makedirs(d, mode=0o700)
        env = {k: os.environ[k] for k in PASSED_ON if k in os.environ}
        env.setdefault("LANG", "C.UTF-8")
        env.update(HOME=home, XDG_RUNTIME_DIR=run_dir, QT_QPA_PLATFORM="xcb")
        env["DISPLAY"] = self._start_x()
        self.socket = os.path.join(pulse_dir, "native")
        self._start_pulse(env, pulse_dir)
        conf = os.path.join(pulse_dir, "client.conf")
        with open(conf, "w", encoding="ascii") as f:
            f.write("autospawn = no\n")
        env.update(PULSE_SERVER=f"unix:{self.socket}", PULSE_CLIENTCONFIG=conf)
        self.env = env
        wait_until(lambda: run(["pactl", "info"], env)[0] == 0, timeout=30, interval=0.05,
                   what="the sound server")

    def _start_x(self):
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(self.logs, "xvfb.log"), "wb") as log:
                self.x = CProcess(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-br", "-nolisten",
                                   "tcp", "-noreset"], stdout=log, stderr=log, pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            return ":" + _read_line(read_end, timeout=30)
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def _start_pulse(self, env, pulse_dir):
        server_env = {k: v for k, v in env.items() if k != "DISPLAY"}
        server_env.update(XDG_RUNTIME_DIR=pulse_dir, HOME=pulse_dir,
                          PULSE_RUNTIME_PATH=os.path.join(pulse_dir, "runtime"),
                          PULSE_STATE_PATH=os.path.join(pulse_dir, "state"))
        argv = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                "--disallow-module-loading", "--log-target=stderr",
                f"--load=module-null-sink sink_name={SINK} rate={RATE} channels={CHANNELS}",
                f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1"]
        # A desktop's sound server runs with real-time priority (rtkit); so does this one where allowed.
        if subprocess.run(["chrt", "--rr", "20", "true"], capture_output=True, check=False).returncode == 0:
            argv = ["chrt", "--rr", "20", *argv]
        with open(os.path.join(self.logs, "pulseaudio.log"), "wb") as log:
            self.pulse = CProcess(argv, env=server_env, stdout=log, stderr=log)

    def pulse_pid(self):
        return self.pulse.pid

    def close(self):
        for part in (self.pulse, self.x):
            if part:
                part.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
