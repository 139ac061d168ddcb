"""A recording of the null sink's monitor, taken while the game plays, readable while it runs."""

import subprocess
import threading
import time
import wave

import numpy as np

from . import audio
from .processes import Process
from .soundserver import CHANNELS, RATE, SINK

BYTES_PER_FRAME = 2 * CHANNELS


class Recorder:
    """parec on the sink's monitor (s16le, 44100 Hz, stereo), read by a thread into memory.
    Positions are frame counts from the start of the recording. With `gapless`, the sink is
    kept running (SoundServer's silent stream) and the recording is awaited here."""

    def __init__(self, env, gapless=True):
        self._data = bytearray()
        self._lock = threading.Lock()
        self._gapless = gapless
        self._start(env)

    def _start(self, env):
        self._process = Process(["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le",
                                 f"--rate={RATE}", f"--channels={CHANNELS}", "--latency-msec=10"],
                                env=env, stdout=subprocess.PIPE)
        self._reader = threading.Thread(target=self._read, args=(self._process,), daemon=True)
        self._reader.start()
        if self._gapless:
            self.wait_for_frames(self.frames() + RATE // 20, timeout=30)

    def restart(self, env):
        """Records a sound server started anew, after the last one went away: the recording goes
        on at its end, so positions taken before stay valid (the time between is not in it)."""
        self.stop()
        self._start(env)

    def _read(self, process):
        stream = process.popen.stdout
        while True:
            chunk = stream.read1(65536)
            if not chunk:
                return
            with self._lock:
                self._data += chunk

    def frames(self):
        with self._lock:
            return len(self._data) // BYTES_PER_FRAME

    def mark(self):
        """The position of now: everything the sink plays from here on lies after it (and what it
        played just before may, too: see wait_until_played)."""
        return self.frames()

    def quiet_mark(self, timeout=10, quiet_seconds=0.3):
        """The position of now once the recording has been silent for `quiet_seconds`: a take that
        starts here begins in silence, not in the tail of an earlier sound."""
        self.wait_for_silence(max(0, self.frames() - int(quiet_seconds * RATE)), timeout, quiet_seconds)
        return self.mark()

    def wait_until_played(self, start, timeout=10):
        """Waits until a sound that begins after `start` has come through and ended. The recording
        lags behind the sound server (more so on a loaded machine), so a mark taken just after
        something was played may lie before it: a verdict's feedback sound, started by Judge, may
        still be on its way when the box has been read and dismissed."""
        self.wait_for_silence(self.wait_for_sound(start, timeout), timeout)

    def wait_for_frames(self, count, timeout):
        deadline = time.monotonic() + timeout
        while self.frames() < count:
            if time.monotonic() > deadline:
                raise TimeoutError("the recording stopped growing")
            time.sleep(0.01)

    def wait_until_paced(self, timeout, window_seconds=0.2, windows=2):
        """Waits until the recording grows at the sink's own pace for `windows` windows in a row;
        returns the position then. A sink held up (its server stopped) catches up when it goes on,
        playing faster than real time for a while and dropping a stream that cannot keep up."""
        deadline = time.monotonic() + timeout
        paced = 0
        last, since = self.frames(), time.monotonic()
        while paced < windows:
            if time.monotonic() > deadline:
                raise TimeoutError(f"the sink did not keep its pace within {timeout:.1f} s")
            time.sleep(window_seconds)
            now, at = self.frames(), time.monotonic()
            real = (at - since) * RATE
            paced = paced + 1 if 0.5 * real <= now - last <= 1.25 * real else 0
            last, since = now, at
        return last

    def mono(self, start, end=None):
        """The recording from `start` to `end` (default: now), left and right averaged, as floats
        in [-1, 1)."""
        with self._lock:
            end_byte = len(self._data) if end is None else end * BYTES_PER_FRAME
            raw = bytes(self._data[start * BYTES_PER_FRAME:end_byte])
        stereo = np.frombuffer(raw, dtype="<i2").reshape(-1, CHANNELS).astype(np.float64)
        return stereo.mean(axis=1) / 32768.0

    def wait_for_sound(self, start, timeout, level_db=audio.SOUND_DB):
        """Waits until something sounds after `start`; returns the frame where it begins."""
        deadline = time.monotonic() + timeout
        while True:
            onset = audio.first_sound(self.mono(start), level_db)
            if onset is not None:
                return start + onset
            if time.monotonic() > deadline:
                raise TimeoutError(f"nothing sounded within {timeout:.1f} s")
            time.sleep(0.02)

    def wait_for_silence(self, start, timeout, quiet_seconds=0.3, level_db=audio.SILENCE_DB):
        """Waits until the recording after `start` ends in `quiet_seconds` below `level_db`;
        returns the frame where that silence begins."""
        quiet = int(quiet_seconds * RATE)
        deadline = time.monotonic() + timeout
        while True:
            x = self.mono(start)
            if len(x) >= quiet:
                loud = audio.last_sound(x, level_db)
                begin = 0 if loud is None else loud
                if len(x) - begin >= quiet:
                    return start + begin
            if time.monotonic() > deadline:
                raise TimeoutError(f"the sound did not stop within {timeout:.1f} s")
            time.sleep(0.05)

    def save(self, path):
        """Writes the whole recording as a WAV file, to look at when a check fails."""
        with self._lock:
            raw = bytes(self._data)
        with wave.open(path, "wb") as f:
            f.setnchannels(CHANNELS)
            f.setsampwidth(2)
            f.setframerate(RATE)
            f.writeframes(raw)

    def stop(self):
        self._process.stop()
        self._reader.join(5)
        self._process.popen.stdout.close()
