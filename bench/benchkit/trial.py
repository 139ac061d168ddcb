"""The trainer's trial timing: a practice session run through the X server, its trials' times as the
game writes them in its latency log (the mask's start, the gap's start, the question's onset, the
answer window's start and the answer time), held against the recording of the sound server's
output."""

import os
import subprocess
import time

import numpy as np

from harness import audio
from harness.audio import RATE, SILENCE_DB
from harness.recorder import Recorder
from harness.soundserver import CHANNELS

from .keysound import read_log
from .program import ProbedProgram
from .report import Goal
from .stats import quantile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MASK_SOUND = os.path.join(SOURCE_DIR, "res", "sounds", "10002.wav")
MASK_SECONDS = 1.0
TRAINER_TITLE = "Velmora のトレーナー"
# How long after the question's onset the scripted player answers.
ANSWER_AFTER_SECONDS = 0.6
# How much of the masking sound's start is looked for in the recording, and how far from where the
# game's log puts it.
MATCHED_SECONDS = 0.1
SEARCH_SECONDS = 0.1


def drive(program, recorder, trials, progress):
    """F3, the trainer's start button, then `trials` trials, each answered with a key that is never
    right at the first level (E), a while after its question is heard (the first sound after half
    a second of silence: the gap); returns the recording's question onsets."""
    program.focus_and_keys("F3")
    trainer = subprocess.run(["xdotool", "search", "--sync", "--name", TRAINER_TITLE], env=program.env,
                             capture_output=True, text=True, timeout=30, check=True).stdout.split()[0]
    mark = recorder.mark()
    program.xdotool("windowfocus", "--sync", trainer, "key", "alt+s")
    program.xdotool("windowfocus", "--sync", program.window)
    mark = recorder.wait_for_sound(mark, timeout=20)
    onsets = []
    for i in range(trials):
        gap = recorder.wait_for_silence(mark, timeout=30, quiet_seconds=0.5)
        onset = recorder.wait_for_sound(gap, timeout=20, level_db=SILENCE_DB)
        recorder.wait_for_frames(onset + int(ANSWER_AFTER_SECONDS * RATE), timeout=10)
        program.xdotool("key", "d")
        onsets.append(onset)
        mark = onset + int(ANSWER_AFTER_SECONDS * RATE)
        if (i + 1) % 10 == 0:
            progress(f"trials {i + 1}/{trials}")
    return onsets


def matched(x, piece, around, reach):
    """The frame within `reach` of `around` where `piece` lies in `x` (the greatest correlation)."""
    low = max(0, around - reach)
    high = min(len(x) - len(piece), around + reach)
    if high <= low:
        return None
    window = x[low:high + len(piece)]
    scores = np.correlate(window, piece, mode="valid")
    return low + int(np.argmax(scores))


def measure(session, probe, subject, trials, logs, settle, progress):
    """The trials' times from the game's log and from the recording, paired."""
    log_path = os.path.join(logs, "latency-trials.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    env = dict(session.env, VELMORA_LATENCY_LOG=log_path)
    # The session's server keeps no stream of its own: without one the sink's monitor delivers nothing
    # while the game's stream sleeps in the gap.
    keeper = session.sound.start_keeper(RATE, CHANNELS)
    recorder = Recorder(session.env)
    argv = [subject.argv[0], "--lang", "ja"]
    program = ProbedProgram(probe, argv, env, os.path.join(logs, "trials.log"), expect=subject.expect)
    try:
        time.sleep(settle)
        onsets = drive(program, recorder, trials, progress)
        time.sleep(0.5)
    finally:
        program.close(timeout=15)
        recording = recorder.mono(0)
        recorder.save(os.path.join(logs, "trials.wav"))
        recorder.stop()
        keeper.stop()
    log = read_log(log_path)
    return Heard(recording, onsets), (log.trials if log else [])


class Heard:
    """The session's recording and the question onsets found in it while it ran."""

    def __init__(self, recording, onsets):
        self.recording = recording
        self.onsets = onsets


def errors(heard, logged):
    """The logged times less the recorded ones, in ms, by what they time (the mask's start, the gap's
    start, the question's onset, the answer window's start), and the answer times' errors (the
    logged answer time less the time from the recorded onset to the answer's key). The recording's
    frames are mapped onto the game's clock by the straight line fitted to the question onsets (the
    sink's sample clock runs apart from the system's, by some 500 ppm here); the masking sound is
    found where its file's samples lie (its start under another sound's tail too), and the gap
    starts where its last sound's second ends."""
    trials = [t for t in logged if t.onset is not None]
    if len(trials) < 2 or len(heard.onsets) < 2:
        return {}, []
    pairs = list(zip(heard.onsets, trials))
    rate, offset = np.polyfit([onset / RATE for onset, _ in pairs], [t.onset / 1e9 for _, t in pairs], 1)

    def seconds(frame_number):
        """A recorded frame's time on the game's clock, in seconds."""
        return rate * frame_number / RATE + offset

    def frame(ns):
        return int(round((ns / 1e9 - offset) / rate * RATE))

    piece = audio.read_wav_mono(MASK_SOUND)[:int(MATCHED_SECONDS * RATE)]
    reach = int(SEARCH_SECONDS * RATE)
    named = {name: [] for name in ("mask", "gap", "onset", "window")}
    answer = []
    for onset, t in pairs:
        named["onset"].append((t.onset / 1e9 - seconds(onset)) * 1000.0)
        named["window"].append((t.window / 1e9 - seconds(onset)) * 1000.0)
        if t.mask is not None:
            found = matched(heard.recording, piece, frame(t.mask), reach)
            if found is not None:
                named["mask"].append((t.mask / 1e9 - seconds(found)) * 1000.0)
        if t.gap is not None:
            last = t.gap / 1e9 - MASK_SECONDS
            found = matched(heard.recording, piece, frame(last * 1e9), reach)
            if found is not None:
                named["gap"].append((last - seconds(found)) * 1000.0)
        if t.answer is not None and t.answer_ms is not None:
            recorded_onset_ns = seconds(onset) * 1e9
            answer.append(t.answer_ms - (t.answer - recorded_onset_ns) / 1e6)
    return named, answer


def report(table, heard, logged):
    table.section("8. Trainer: a trial's timing as the game logs it, against the recording (PulseAudio)")
    named, answer = errors(heard, logged)
    if not named:
        table.note(f"no trial to compare ({len(heard.onsets)} heard, {len(logged)} logged)")
        return
    everything = [abs(e) for values in named.values() for e in values]
    for name, values in named.items():
        table.add(f"{name}: logged - recorded", values, "ms", digits=2)
    table.add("all four: p99 |error|", [quantile(everything, 0.99)], "ms", Goal("<= 5 ms", at_most=5.0), digits=2)
    table.add("answer time: logged - from the recorded onset", answer, "ms", digits=2)
    table.add("answer time: largest |error|", [max(abs(e) for e in answer)] if answer else [], "ms", digits=2)
    table.note(f"{len(named['onset'])} trials heard and logged; the recording mapped onto the game's clock by "
               "the line fitted to the question onsets")
