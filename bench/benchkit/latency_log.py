"""The game's latency log (VELMORA_LATENCY_LOG, format "velmora-latency 1" or "2"): one line per audio
output started and per note, times in nanoseconds of CLOCK_MONOTONIC, "-" for a time that did not
happen."""

# The time fields of a note line by format version; version 2 added the block of the first rendered
# samples ("start").
NOTE_FIELDS = {
    1: ("press", "on", "first", "release", "off_sent", "off", "quiet", "reported_us"),
    2: ("press", "on", "start", "first", "release", "off_sent", "off", "quiet", "reported_us"),
}


class COutput:
    def __init__(self, fields):
        self.driver = fields[0]
        self.rate, self.buffer_frames, self.buffer_us, self.request_frames, self.request_us = map(int, fields[1:6])


class CNote:
    def __init__(self, fields, version):
        self.key = int(fields[1])
        self.program = None if fields[2] == "-" else int(fields[2])
        self.start = None
        for name, value in zip(NOTE_FIELDS[version], fields[3:]):
            setattr(self, name, None if value == "-" else int(value))

    def span_ms(self, start, end):
        """Milliseconds from field `start` to field `end`; None when either did not happen."""
        a, b = getattr(self, start), getattr(self, end)
        return None if a is None or b is None else (b - a) / 1e6


class CLatencyLog:
    def __init__(self, lines):
        self.outputs = []
        self.notes = []
        self.dropped = 0
        header = lines[0].split() if lines else []
        if len(header) != 2 or header[0] != "velmora-latency" or int(header[1]) not in NOTE_FIELDS:
            raise ValueError(f"not a latency log of a known version: {lines[:1]!r}")
        self.version = int(header[1])
        for line in lines[1:]:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "output":
                self.outputs.append(COutput(fields[1:]))
            elif fields[0] == "note":
                self.notes.append(CNote(fields[1:], self.version))
            elif fields[0] == "dropped":
                self.dropped = int(fields[1])

    def spans_ms(self, start, end, notes=None):
        """The spans from `start` to `end` of every note (default: all) that has both."""
        spans = (n.span_ms(start, end) for n in (self.notes if notes is None else notes))
        return [s for s in spans if s is not None]

    def pressed(self):
        """The notes started by a pointer press on the keyboard."""
        return [n for n in self.notes if n.press is not None]
