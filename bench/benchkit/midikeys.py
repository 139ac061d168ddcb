"""MIDI key to sound: note-ons from a MIDI keyboard (midi_sender on a JACK server of the section's own,
dummy back end) on changing programs, as the mouse's key presses. The sender tells when it handed each
message to JACK and the game's latency log (VELMORA_LATENCY_LOG) when the note left the audio callback;
both are CLOCK_MONOTONIC."""

import os
import time

from harness import layout
from harness.jackserver import PERIOD_FRAMES, RATE, JackServer
from harness.midisender import MidiSender

from .keysound import GAP_SECONDS, HOLD_SECONDS, next_program, read_log
from .program import ProbedProgram

VELOCITY = 100


class Press:
    """A key's note-on and note-off as the sender handed them to JACK, and the game's log record of
    the note, once matched."""

    def __init__(self, note, on, off):
        self.note = note
        self.on = on
        self.off = off
        self.record = None

    def span_ms(self, sent, field):
        """Milliseconds from the sender's `sent` ("on" or "off") to the record's `field`; None when
        either is missing."""
        end = getattr(self.record, field) if self.record else None
        return None if end is None else (end - getattr(self, sent).time) / 1e6


def drive(program, sender, presses, progress):
    """`presses` MIDI keys on the white keys in turn, each after one step through the keyboard list."""
    keys = layout.white_keys()
    entry, step = 0, 1
    done = []
    for i in range(presses):
        entry, step = next_program(program, entry, step)
        note = layout.NOTES[keys[i % len(keys)]]
        (on,) = sender.send(f"on {note} {VELOCITY}")
        time.sleep(HOLD_SECONDS)
        (off,) = sender.send(f"off {note}")
        done.append(Press(note, on, off))
        time.sleep(GAP_SECONDS)
        if (i + 1) % 50 == 0:
            progress(f"MIDI keys {i + 1}/{presses}")
    return done


def match(log, presses):
    """Gives each press the log's record of its note: the first of its key handed to the synthesizer
    after the note-on reached JACK, not taken by an earlier press."""
    records = [n for n in log.notes if n.on is not None] if log else []
    position = 0
    for press in presses:
        while position < len(records):
            record = records[position]
            position += 1
            if record.key == press.note and record.on >= press.on.time:
                press.record = record
                break


def measure(session, probe, subject, sender_binary, presses, logs, settle, progress):
    """The presses, matched with the game's latency log (None if it wrote none), and the log."""
    log_path = os.path.join(logs, "latency-midi.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    jack = JackServer(session.env, os.path.join(logs, "jackd.log"))
    try:
        env = dict(jack.env, VELMORA_LATENCY_LOG=log_path)
        program = ProbedProgram(probe, subject.argv, env, os.path.join(logs, "midikeys.log"), expect=subject.expect)
        try:
            time.sleep(settle)
            sender = MidiSender(sender_binary, jack.env, os.path.join(logs, "midi_sender.log"))
            try:
                sender.wait_connected()
                done = drive(program, sender, presses, progress)
            finally:
                sender.stop()
            time.sleep(1.0)
        finally:
            program.close(timeout=15)
    finally:
        jack.stop()
    log = read_log(log_path)
    match(log, done)
    return done, log


def report(table, presses, log):
    table.section(f"6. MIDI key to sound (note-on handed to JACK by the sender -> the game's latency log;\n"
                  f"    JACK dummy back end, {PERIOD_FRAMES} frames at {RATE} Hz)")
    if log is None:
        table.note("MIDI key to sound: the game wrote no latency log (VELMORA_LATENCY_LOG) in this build")
        return

    def spans(sent, field):
        return [s for s in (p.span_ms(sent, field) for p in presses) if s is not None]

    table.add("note-on -> first rendered samples out", spans("on", "start"), "ms", digits=2)
    table.add("note-on -> first non-silent sample out", spans("on", "first"), "ms", digits=2)
    table.add("  of which -> handed to the synthesizer", spans("on", "on"), "ms", digits=2)
    table.add("note-off -> first block after note-off out", spans("off", "off"), "ms", digits=2, figure="p99")
    unmatched = sum(1 for p in presses if p.record is None)
    table.note(f"MIDI key to sound: {len(presses)} keys, {unmatched} without a note in the game's log, "
               f"{log.dropped} records dropped")
