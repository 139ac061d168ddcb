"""A PipeWire server of the test's own, as a desktop runs it: pipewire with a null sink as the
default sink, wireplumber, and pipewire-pulse for PulseAudio's clients, all with their sockets in
the test's folder and a session bus of their own; the same interface as soundserver.SoundServer."""

import os
import shutil
import signal
import time
import unittest

from .processes import Process, wait_until
from .sessionbus import SessionBus
from .soundserver import CHANNELS, RATE, SINK, PulseClients

PROGRAMS = ("pipewire", "wireplumber", "pipewire-pulse")

# The graph's rate, as PipeWire's own default: the game's 44.1 kHz is resampled into it.
GRAPH_RATE = 48000

NULL_SINK_CONF = """context.objects = [
    {{ factory = adapter
       args = {{
           factory.name = support.null-audio-sink
           node.name = "{sink}"
           node.description = "{sink}"
           media.class = "Audio/Sink"
           object.linger = true
           audio.rate = {rate}
           audio.position = [ {positions} ]
           monitor.channel-volumes = true
       }}
    }}
]
"""
GRAPH_CONF = """context.properties = {{
    default.clock.rate = {rate}
}}
"""
POSITIONS = {1: "MONO", 2: "FL FR"}


class PipeWireServer(PulseClients):
    """pipewire, wireplumber and pipewire-pulse in `runtime_dir`: PipeWire's socket
    (pipewire-0) and PulseAudio's (native) lie there, as the clients' environment says. With
    `keep_running`, a silent stream keeps the sink running (see SoundServer). `process` is the
    PipeWire daemon itself, whose stop (SIGSTOP) stops every stream; kill() ends the three, as a
    crash of the daemon does (pipewire-pulse and wireplumber cannot live without it). `sink` is the
    null sink's rate and channels (the graph runs at its rate), or None for a daemon with no sink."""

    def __init__(self, base_env, runtime_dir, log_path, keep_running=True, realtime=False, sink=(GRAPH_RATE, 2)):
        del realtime  # PipeWire's module-rt raises its data thread where it is allowed.
        missing = [name for name in PROGRAMS if not shutil.which(name)]
        if missing:
            raise unittest.SkipTest(f"needs {', '.join(missing)} (packages.txt: pipewire, wireplumber, "
                                    "pipewire-pulse)")
        os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
        self.socket = os.path.join(runtime_dir, "pipewire-0")
        self.pulse_socket = os.path.join(runtime_dir, "native")
        config = os.path.join(runtime_dir, "config")
        os.makedirs(os.path.join(config, "pipewire", "pipewire.conf.d"), exist_ok=True)
        rate, channels = sink or (GRAPH_RATE, 2)
        with open(os.path.join(config, "pipewire", "pipewire.conf.d", "velmora-null-sink.conf"), "w",
                  encoding="ascii") as f:
            f.write(GRAPH_CONF.format(rate=rate))
            if sink:
                f.write(NULL_SINK_CONF.format(sink=SINK, rate=rate, positions=POSITIONS[channels]))
        server_env = {k: v for k, v in base_env.items()
                      if k not in ("DISPLAY", "PULSE_SERVER", "DBUS_SESSION_BUS_ADDRESS")}
        server_env.update(XDG_RUNTIME_DIR=runtime_dir, PIPEWIRE_RUNTIME_DIR=runtime_dir,
                          PULSE_RUNTIME_PATH=runtime_dir, XDG_CONFIG_HOME=config,
                          XDG_STATE_HOME=os.path.join(runtime_dir, "state"), HOME=runtime_dir)
        self.processes = []
        self.keeper = None
        self.bus = None
        self.process = None
        base_log = os.path.splitext(log_path)[0]
        try:
            self.bus = SessionBus(server_env, f"{base_log}-dbus.log")
            server_env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
            self.env = self.client_env(server_env)
            self.process = self._start(["pipewire"], server_env, log_path)
            wait_until(lambda: os.path.exists(self.socket), timeout=30, interval=0.02, what="PipeWire's socket")
            self._start(["wireplumber"], server_env, f"{base_log}-wireplumber.log")
            self._server_env, self._pulse_log = server_env, f"{base_log}-pulse.log"
            self.pulse_service = self._start(["pipewire-pulse"], server_env, self._pulse_log)
            wait_until(self.answers, timeout=30, interval=0.05, what="the sound server")
            if sink:
                wait_until(lambda: SINK in self.pactl("get-default-sink") or self._set_default_sink(),
                           timeout=30, what="the null sink as the default")
            self.answered_at = time.monotonic()
            if keep_running and sink:
                self.keeper = self.start_keeper(RATE, CHANNELS)
        except BaseException:
            self.stop()
            raise

    def restart_pulse_service(self):
        """Ends pipewire-pulse alone, as `systemctl --user restart pipewire-pulse` does, and starts
        it again; the silent stream, one of its clients, too."""
        self.pulse_service.stop()
        self.processes.remove(self.pulse_service)
        if self.keeper:
            self.keeper.stop()
        self.pulse_service = self._start(["pipewire-pulse"], self._server_env, self._pulse_log)
        wait_until(self.answers, timeout=30, interval=0.05, what="pipewire-pulse")
        if self.keeper:
            self.keeper = self.start_keeper(RATE, CHANNELS)

    def _start(self, argv, env, log_path):
        with open(log_path, "ab") as log:
            process = Process(argv, env=env, stdout=log, stderr=log)
        self.processes.append(process)
        return process

    def _set_default_sink(self):
        self.pactl("set-default-sink", SINK)
        return False

    def answers(self):
        return all(p.running() for p in self.processes) and bool(self.pactl("info"))

    def kill(self, sig=signal.SIGKILL):
        """Kills the daemon as a crash would (or ends it with `sig`), and with it the services
        that lean on it; waits until all are gone."""
        for process in reversed(self.processes):
            process.kill(sig)
        for process in self.processes:
            process.wait(10)

    def stop(self):
        if self.keeper:
            self.keeper.stop()
        for process in reversed(self.processes):
            process.stop()
        if self.bus:
            self.bus.stop()
