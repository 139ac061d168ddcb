"""A PulseAudio server of the test's own whose default output is a null sink, or (VELMORA_SOUND_SERVER
or a test's choice) a PipeWire one: harness.pipewireserver."""

import os
import signal
import subprocess
import time

from .processes import Process, wait_until

SINK = "velmora_e2e"
RATE = 44100
CHANNELS = 2
# The servers a test can run, by the names VELMORA_SOUND_SERVER takes.
SERVERS = ("pulseaudio", "pipewire")


def chosen_server():
    """The sound server the tests run unless a test says otherwise: VELMORA_SOUND_SERVER, or
    PulseAudio."""
    name = os.environ.get("VELMORA_SOUND_SERVER", "pulseaudio")
    if name not in SERVERS:
        raise ValueError(f"VELMORA_SOUND_SERVER={name!r}: not one of {', '.join(SERVERS)}")
    return name


def client_env(base, socket_path):
    """`base` with what a client needs to reach the server whose PulseAudio socket is `socket_path`
    and only that server: no autospawn, no cookie from the real home, and PipeWire's socket looked
    for beside it (where a PulseAudio server has none)."""
    env = dict(base)
    env["PULSE_SERVER"] = f"unix:{socket_path}"
    env["PIPEWIRE_RUNTIME_DIR"] = os.path.dirname(socket_path)
    conf = os.path.join(os.path.dirname(socket_path), "client.conf")
    if not os.path.exists(conf):
        with open(conf, "w", encoding="ascii") as f:
            f.write("autospawn = no\n")
    env["PULSE_CLIENTCONFIG"] = conf
    return env


class PulseClients:
    """What both servers do through PulseAudio's clients (pactl, pacat), on `pulse_socket`."""

    def client_env(self, base):
        return client_env(base, self.pulse_socket)

    def pactl(self, *args):
        result = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True,
                                timeout=10, check=False)
        return result.stdout if result.returncode == 0 else ""

    def start_keeper(self, rate, channels):
        """A silent stream that keeps the sink running."""
        keeper = Process(["pacat", "--playback", "--raw", "--format=s16le", f"--rate={rate}",
                          f"--channels={channels}", "--latency-msec=50", "--client-name=e2e-keeper",
                          "/dev/zero"], env=self.env)
        try:
            wait_until(lambda: "e2e-keeper" in self.pactl("list", "clients"), timeout=30,
                       what="the silent stream")
        except BaseException:
            keeper.stop()
            raise
        return keeper

    def playback_streams(self, native=False):
        """Client names of the streams that play into the sink now, the silent stream left out;
        with `native`, only those that PipeWire's PulseAudio service does not carry (a PipeWire
        client's own)."""
        names = []
        for block in self.pactl("list", "sink-inputs").split("\n\n"):
            pulse_client = 'client.api = "pipewire-pulse"' in block
            for line in block.splitlines():
                line = line.strip()
                if line.startswith("application.name = ") and not (native and pulse_client):
                    names.append(line.split("=", 1)[1].strip().strip('"'))
        return [n for n in names if n != "e2e-keeper"]


class SoundServer(PulseClients):
    """pulseaudio -n with a null sink as the default sink and a native socket in `runtime_dir`.
    As root it warns that it should not run as root, and runs. With `keep_running`, a silent
    stream keeps the sink running from the start, so that its monitor delivers a gapless
    recording (an idle null sink delivers nothing). With `realtime`, the server runs with
    real-time priority where that is allowed, as a desktop's does (rtkit)."""

    def __init__(self, base_env, runtime_dir, log_path, keep_running=True, realtime=False):
        os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
        self.socket = self.pulse_socket = os.path.join(runtime_dir, "native")
        server_env = {k: v for k, v in base_env.items() if k not in ("DISPLAY", "PULSE_SERVER")}
        server_env.update(XDG_RUNTIME_DIR=runtime_dir, HOME=runtime_dir,
                          PULSE_RUNTIME_PATH=os.path.join(runtime_dir, "pulse"),
                          PULSE_STATE_PATH=os.path.join(runtime_dir, "state"))
        self.env = self.client_env(server_env)
        argv = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                "--disallow-module-loading", "--log-target=stderr",
                f"--load=module-null-sink sink_name={SINK} rate={RATE} channels={CHANNELS}",
                f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1"]
        if realtime and subprocess.run(["chrt", "--rr", "20", "true"], capture_output=True,
                                       check=False).returncode == 0:
            argv = ["chrt", "--rr", "20", *argv]
        with open(log_path, "wb") as log:
            self.process = Process(argv, env=server_env, stdout=log, stderr=log)
        self.keeper = None
        try:
            wait_until(self.answers, timeout=30, interval=0.05, what="the sound server")
            # When it first answered: a client that waits for it may connect from then on.
            self.answered_at = time.monotonic()
            if not keep_running:
                return
            self.keeper = self.start_keeper(RATE, CHANNELS)
        except BaseException:
            self.stop()
            raise

    def answers(self):
        return self.process.running() and bool(self.pactl("info"))

    def kill(self, sig=signal.SIGKILL):
        """Kills the server outright, as a crash would (or with `sig`: SIGTERM ends it as a
        restart does), and waits until it is gone."""
        self.process.kill(sig)
        self.process.wait(10)

    def stop(self):
        if self.keeper:
            self.keeper.stop()
        self.process.stop()
