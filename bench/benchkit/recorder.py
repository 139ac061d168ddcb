"""A recording of the null sink's monitor, read by a thread while the programs play."""

import subprocess
import threading
import time

import numpy as np

from .processes import CProcess
from .session import CHANNELS, RATE, SINK

BYTES_PER_FRAME = 2 * CHANNELS


class CRecorder:
    """parec on the sink's monitor (s16le, 44100 Hz, stereo). Positions are frame counts from the start
    of the recording."""

    def __init__(self, env):
        self._data = bytearray()
        self._lock = threading.Lock()
        self._process = CProcess(["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
                                  f"--channels={CHANNELS}", "--latency-msec=10"], env=env, stdout=subprocess.PIPE)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        stream = self._process.popen.stdout
        while True:
            chunk = stream.read1(65536)
            if not chunk:
                return
            with self._lock:
                self._data += chunk

    def mark(self):
        """The position of now."""
        with self._lock:
            return len(self._data) // BYTES_PER_FRAME

    def mono(self, start, end=None):
        """The recording from `start` to `end` (default: now), channels averaged, in [-1, 1)."""
        with self._lock:
            end_byte = len(self._data) if end is None else end * BYTES_PER_FRAME
            raw = bytes(self._data[start * BYTES_PER_FRAME:end_byte])
        stereo = np.frombuffer(raw, dtype="<i2").reshape(-1, CHANNELS).astype(np.float64)
        return stereo.mean(axis=1) / 32768.0

    def wait_for_frames(self, count, timeout):
        deadline = time.monotonic() + timeout
        while self.mark() < count:
            if time.monotonic() > deadline:
                raise TimeoutError("the recording does not grow")
            time.sleep(0.01)

    def stop(self):
        self._process.stop()
        self._reader.join(5)
        self._process.popen.stdout.close()
