"""A MIDI keyboard on the test's JACK server: the midi_sender program (tests/e2e/midi_sender),
driven through its stdin. Every message it hands to JACK comes back with the time it did so, in
nanoseconds of CLOCK_MONOTONIC (time.monotonic_ns() here)."""

import subprocess
import threading

from .processes import Process

# The game's MIDI input port on a JACK server.
GAME_PORT = "Velmora:Velmora"


class Sent:
    """One message as the sender handed it to JACK."""

    def __init__(self, fields):
        self.time = int(fields[0])
        self.bytes = tuple(int(b, 16) for b in fields[1:])

    def __repr__(self):
        return f"Sent({self.time}, {' '.join(f'{b:02x}' for b in self.bytes)})"


class MidiSender:
    """A JACK client named `name` with one MIDI output port, `port` once started. With `connect`
    it connects that port itself; otherwise it waits for the game to connect it. Its stderr goes
    to `log_path`."""

    def __init__(self, binary, env, log_path, name="keys", connect=None):
        argv = [binary, "--name", name] + (["--connect", connect] if connect else [])
        with open(log_path, "ab") as log:
            self.process = Process(argv, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=log)
        self.log_path = log_path
        self._lines = []
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            self.port = self._wait_for(lambda line: line.startswith("ready "), 0, 30).split()[1]
        except BaseException:
            self.stop()
            raise

    def _read(self):
        for raw in self.process.popen.stdout:
            with self._changed:
                self._lines.append(raw.decode().strip())
                self._changed.notify_all()
        with self._changed:
            self._lines.append(None)
            self._changed.notify_all()

    def _wait_for(self, matches, start, timeout):
        """The first line from index `start` on that `matches`."""
        position = start

        def found():
            nonlocal position
            while position < len(self._lines):
                line = self._lines[position]
                if line is None:
                    raise RuntimeError(f"midi_sender ended; see {self.log_path}")
                position += 1
                if matches(line):
                    return line
            return None

        with self._changed:
            line = self._changed.wait_for(found, timeout)
        if line is None:
            raise TimeoutError(f"midi_sender did not answer within {timeout:.1f} s")
        return line

    def _command(self, line, answer, timeout):
        with self._changed:
            start = len(self._lines)
        self.process.popen.stdin.write(f"{line}\n".encode())
        self.process.popen.stdin.flush()
        self._wait_for(lambda text: text == answer, start, timeout)
        with self._changed:
            return [Sent(text.split()[1:]) for text in self._lines[start:]
                    if text and text.startswith("sent ")]

    def send(self, *commands, timeout=30):
        """Runs the commands ("on 64 100", "off 64", "cc 64 127", "flood 1000 1"...) and waits
        until their messages were handed to JACK; returns them as Sent, in order."""
        return self._command("\n".join([*commands, "sync"]), "synced", timeout)

    def wait_connected(self, timeout=60):
        """Waits until the port is connected to something (the game connects it by itself)."""
        self._command("wait-connected", "connected", timeout)

    def unplug(self):
        """Closes the JACK client at once, keys held or not, as a keyboard pulled out."""
        self._command("close", "closed", 30)

    def stop(self):
        if self.process.running():
            try:
                self.process.popen.stdin.close()
            except BrokenPipeError:
                pass
            if self.process.wait(10) is None:
                self.process.stop()
        self._reader.join(5)
        self.process.popen.stdout.close()
