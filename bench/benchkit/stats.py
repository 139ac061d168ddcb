"""Medians, percentiles and spreads of repeated measurements."""

import math


def quantile(values, q):
    """The q-quantile (0 to 1) of `values`, interpolated between the two nearest ranks."""
    ordered = sorted(values)
    if not ordered:
        return math.nan
    position = q * (len(ordered) - 1)
    low = math.floor(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def median(values):
    return quantile(values, 0.5)


class Summary:
    """Median, quartiles, extremes and the 99th percentile of one measurement's repetitions."""

    def __init__(self, values):
        self.values = list(values)
        self.n = len(self.values)
        self.median = median(self.values)
        self.p25 = quantile(self.values, 0.25)
        self.p75 = quantile(self.values, 0.75)
        self.p99 = quantile(self.values, 0.99)
        self.low = min(self.values) if self.values else math.nan
        self.high = max(self.values) if self.values else math.nan
