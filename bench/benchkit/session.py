"""The benchmark's own desktop: the end-to-end tests' desktop (harness/desktop.py) without the
accessibility bus and the recording, in a runtime folder of its own and torn down on close. Unlike
the tests', the sound server keeps no stream of its own running (its idle cost is measured) and runs
with real-time priority where allowed; the logs of earlier runs stay."""

from harness.desktop import Desktop


class Session(Desktop):
    prefix = "velmora-bench-"
    # Passed on from the caller's environment to the programs under test.
    passed_on = ("PATH", "LANG")
    accessibility = False
    recording = False
    fresh_artifacts = False
    realtime_sound = True

    def pulse_pid(self):
        """The sound server's process: PulseAudio's, or the PipeWire daemon's."""
        return self.sound.process.popen.pid
