"""The progress window's first open (F2) with the kept history: each round a fresh process
(progress_window_open) on the session's X server, so each includes loading the window's module and
Qt Charts, the history's summary and the window's first paint."""

import json
import os
import subprocess

from .report import Goal


def measure(session, build, history, rounds):
    """Per round: the module's load and the whole open, in milliseconds."""
    data, config = history
    binary = os.path.join(build, "bench", "window", "progress_window_open")
    results = {"module_load_ms": [], "open_ms": []}
    for _ in range(rounds):
        out = subprocess.run([binary, os.path.join(data, "velmora"), os.path.join(config, "velmora", "velmora.conf"),
                              os.path.join(build, "app")],
                             env=session.env, check=True, timeout=60, capture_output=True, text=True)
        for key, value in json.loads(out.stdout).items():
            results[key].append(value)
    return results


def report(table, results):
    table.add("F2 with that history: window painted", results["open_ms"], "ms",
              Goal("< 150 ms", at_most=150.0))
    table.add("F2: of it, loading the window's module", results["module_load_ms"], "ms", digits=2)
