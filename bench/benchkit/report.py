"""The benchmark's table: one row per figure, with its median, spread, goal and whether it meets it."""

import math

from .stats import Summary


class Goal:
    """A bound on a figure: `at_most` or `at_least` `limit`, shown as `text`."""

    def __init__(self, text, at_most=None, at_least=None):
        self.text = text
        self.at_most = at_most
        self.at_least = at_least

    def met_by(self, value):
        if value is None or math.isnan(value):
            return None
        if self.at_most is not None and value > self.at_most:
            return False
        if self.at_least is not None and value < self.at_least:
            return False
        return True


class Table:
    def __init__(self):
        self.rows = []
        self.notes = []

    def section(self, title):
        self.rows.append(("section", title))

    def add(self, name, values, unit, goal=None, digits=1, figure="median"):
        """A row for the repeated measurements `values`; `figure` ("median" or "p99") is the one held
        against the goal."""
        summary = Summary(values)
        self.rows.append(("row", name, summary, unit, goal, digits, figure))
        return summary

    def note(self, text):
        self.notes.append(text)

    def render(self):
        lines = []
        header = f"{'':44} {'median':>10} {'p99':>9} {'spread (min-max)':>19} {'n':>4}  {'goal':<28} result"
        lines.append(header)
        lines.append("-" * len(header))
        for row in self.rows:
            if row[0] == "section":
                lines.append(row[1])
                continue
            _, name, s, unit, goal, digits, figure = row
            if not s.n:
                lines.append(f"  {name:42} {'n/a':>10}")
                continue
            f = f"{{:.{digits}f}}"
            value = s.p99 if figure == "p99" else s.median
            verdict = ""
            if goal:
                met = goal.met_by(value)
                verdict = "n/a" if met is None else ("pass" if met else "MISS")
            spread = f"{f.format(s.low)}-{f.format(s.high)}"
            p99 = f.format(s.p99) if s.n >= 20 else ""
            lines.append(f"  {name:42} {f.format(s.median) + ' ' + unit:>10} {p99:>9} {spread:>19} {s.n:>4}  "
                         f"{goal.text if goal else '':<28} {verdict}")
        for text in self.notes:
            lines.append(f"note: {text}")
        return "\n".join(lines)
