"""Length of the question note: Play pressed through the X server, the note found in the recording of the
sound server's output and held against an offline rendering of the same note with exact times."""

import os
import subprocess
import tempfile
import time

import numpy as np

from harness import layout
from harness.audio import RATE

from . import audio
from .program import ProbedProgram

# The clarinet sustains evenly and its release falls fast: the end that audio.note_bounds() finds lies
# 3 to 4 ms after the note-off, the same in the recording as in the reference.
CLARINET = 71
# The question list's first entry is "random": program p is entry p + 1.
CLARINET_ENTRY = CLARINET + 1
# Play's note lasts one second; its release and the game's wait for input after it fit in the rest.
PLAY_SECONDS = 2.2


class Reference:
    """A note rendered offline: its samples and where the detector finds its onset and end, with the
    frames where its note-on and note-off took effect."""

    def __init__(self, samples, on, off):
        self.samples = samples
        self.on = on
        self.off = off
        self.onset, self.end = audio.note_bounds(samples)

    def detector_excess(self):
        """How many frames longer the detector finds the note than it was played."""
        return (self.end - self.onset) - (self.off - self.on)


def render_references(note_render, soundfont, program):
    """The notes 60 to 72 of `program`, rendered through the game's synthesizer, quantised as the
    sound server's 16-bit output is."""
    references = {}
    with tempfile.TemporaryDirectory(prefix="velmora-bench-render-") as tmp:
        for note in range(layout.LOWEST_NOTE, layout.LOWEST_NOTE + 13):
            path = os.path.join(tmp, f"{note}.f32")
            out = subprocess.run([note_render, soundfont, str(program), str(note), path], capture_output=True,
                                 text=True, timeout=120, check=True).stdout
            fields = dict(item.split("=") for item in out.split())
            samples = np.round(np.fromfile(path, dtype=np.float32).astype(np.float64) * 32768.0) / 32768.0
            references[note] = Reference(samples, int(fields["on"]), int(fields["off"]))
    return references


def measure(session, recorder, probe, subject, plays, references, logs, settle):
    """The lengths in ms of `plays` question notes, each the length in the recording less the
    detector's excess for that note; plus how many plays gave no measurable note."""
    program = ProbedProgram(probe, subject.argv, session.env, os.path.join(logs, "question.log"),
                            expect=subject.expect)
    lengths, failed = [], 0
    try:
        time.sleep(settle)
        program.actions("windowfocus", "--sync", program.window, "mousemove", "--window", program.window,
                        *layout.edit_field(layout.QUESTION_LIST), "click", "1", "key", "--delay", "5",
                        *["Down"] * CLARINET_ENTRY)
        time.sleep(0.5)
        for _ in range(plays):
            mark = recorder.mark()
            program.actions("mousemove", "--window", program.window, *layout.centre(layout.PLAY), "click", "1")
            recorder.wait_for_frames(mark + int(PLAY_SECONDS * RATE), timeout=30)
            x = recorder.mono(mark)
            bounds = audio.note_bounds(x)
            if bounds is None:
                failed += 1
                continue
            onset, end = bounds
            note = audio.closest(x, onset, {n: (r.samples, r.onset) for n, r in references.items()})
            lengths.append((end - onset - references[note].detector_excess()) * 1000.0 / RATE)
    finally:
        program.close()
    return lengths, failed
