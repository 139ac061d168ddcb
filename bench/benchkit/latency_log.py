"""The game's latency log (VELMORA_LATENCY_LOG, format "velmora-latency 3", described in
docs/latency-log.md): one line per audio output started, per note and per trainer's trial, times in
nanoseconds of CLOCK_MONOTONIC, "-" for a time that did not happen."""

VERSION = 3
# The time fields of a note line, in order.
NOTE_FIELDS = ("press", "on", "start", "first", "release", "off_sent", "off", "quiet", "reported_us")
# The fields of a trial line after its number.
TRIAL_FIELDS = ("mask", "gap", "onset", "window", "answer", "answer_ms")


class Output:
    def __init__(self, fields):
        self.driver = fields[0]
        self.rate, self.buffer_frames, self.buffer_us, self.request_frames, self.request_us = map(int, fields[1:6])


class Note:
    def __init__(self, fields):
        self.key = int(fields[1])
        self.program = None if fields[2] == "-" else int(fields[2])
        for name, value in zip(NOTE_FIELDS, fields[3:]):
            setattr(self, name, None if value == "-" else int(value))

    def span_ms(self, start, end):
        """Milliseconds from field `start` to field `end`; None when either did not happen."""
        a, b = getattr(self, start), getattr(self, end)
        return None if a is None or b is None else (b - a) / 1e6


class Trial:
    def __init__(self, fields):
        for name, value in zip(TRIAL_FIELDS, fields[1:]):
            setattr(self, name, None if value == "-" else int(value))


class LatencyLog:
    def __init__(self, lines):
        self.outputs = []
        self.notes = []
        self.trials = []
        self.dropped = 0
        # Program changes held in the queue until their samples were pinned, and the longest hold (ns).
        self.held = 0
        self.longest_hold_ns = 0
        if not lines or lines[0].split() != ["velmora-latency", str(VERSION)]:
            raise ValueError(f"not a latency log of version {VERSION}: {lines[:1]!r}")
        for line in lines[1:]:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "output":
                self.outputs.append(Output(fields[1:]))
            elif fields[0] == "note":
                self.notes.append(Note(fields[1:]))
            elif fields[0] == "trial":
                self.trials.append(Trial(fields[1:]))
            elif fields[0] == "dropped":
                self.dropped = int(fields[1])
            elif fields[0] == "held":
                self.held, self.longest_hold_ns = int(fields[1]), int(fields[2])

    def spans_ms(self, start, end, notes=None):
        """The spans from `start` to `end` of every note (default: all) that has both."""
        spans = (n.span_ms(start, end) for n in (self.notes if notes is None else notes))
        return [s for s in spans if s is not None]

    def pressed(self):
        """The notes started by a pointer press on the keyboard."""
        return [n for n in self.notes if n.press is not None]
