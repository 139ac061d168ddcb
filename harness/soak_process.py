"""What the soak reads of the game's process: its resident memory, and the reports of its
sanitizers."""

import glob
import os
import re
import subprocess
import time

# Lines that begin a report of AddressSanitizer (LeakSanitizer's included) or
# UndefinedBehaviorSanitizer, should one reach stderr after all.
REPORT_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                  "SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer",
                  "WARNING: AddressSanitizer")


def memory_kib(pid):
    """The process's resident memory from /proc: VmRSS (all of it), RssAnon, RssFile and
    RssShmem, in KiB."""
    figures = {}
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                figures[name] = int(value.split()[0])
    return figures


def settled_rss_kib(pid, quiet_seconds, tolerance_kib, timeout, interval=0.25):
    """VmRSS once it has stayed within `tolerance_kib` for `quiet_seconds` (background work such
    as loading an instrument's samples has finished, and freed memory has gone back to the
    system); the last reading if that takes longer than `timeout`. Returns (figures, settled)."""
    readings = []
    deadline = time.monotonic() + timeout
    needed = max(2, int(quiet_seconds / interval) + 1)
    while True:
        figures = memory_kib(pid)
        readings.append(figures["VmRSS"])
        window = readings[-needed:]
        if len(window) == needed and max(window) - min(window) <= tolerance_kib:
            return figures, True
        if time.monotonic() > deadline:
            return figures, False
        time.sleep(interval)


def release_free_memory(pid, timeout=60):
    """Has the C library of process `pid` give back to the system the free pages it keeps within
    its heaps (malloc_trim(0), called through gdb). Without it the resident memory counts, on
    top of what the process holds, as many freed pages as the order of its last frees left
    behind: after the same actions and in the same state it read anywhere from 74 to 77 MB,
    trimmed within 0.5 MB of 74.5 MB."""
    result = subprocess.run(
        ["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "call (int) malloc_trim(0)"],
        capture_output=True, text=True, timeout=timeout,
        env={**os.environ, "DEBUGINFOD_URLS": ""})
    if not re.search(r"^\$1 = [01]$", result.stdout, re.MULTILINE):
        raise RuntimeError(f"gdb could not call malloc_trim in process {pid} "
                           f"(exit status {result.returncode}): {result.stderr.strip()[-500:]}")


def sanitizer_environment(environ, log_prefix, suppressions, asan_options):
    """The sanitizer variables for the game: those of `environ` (as CI sets them) with every
    report written to files `log_prefix`.<pid>, the given ASan options, and LeakSanitizer's
    suppressions for system libraries unless `environ` names some."""
    def joined(name, *options):
        return ":".join(part for part in (environ.get(name, ""), *options) if part)

    suppressed = "suppressions=" in environ.get("LSAN_OPTIONS", "")
    return {
        "ASAN_OPTIONS": joined("ASAN_OPTIONS", "detect_leaks=1", f"log_path={log_prefix}",
                               *asan_options),
        "UBSAN_OPTIONS": joined("UBSAN_OPTIONS", "print_stacktrace=1", f"log_path={log_prefix}"),
        "LSAN_OPTIONS": joined("LSAN_OPTIONS", "" if suppressed else f"suppressions={suppressions}",
                               f"log_path={log_prefix}"),
    }


def sanitizer_reports(log_prefix):
    """The reports the sanitizers wrote, as (file name, text), one file per process."""
    reports = []
    for path in sorted(glob.glob(glob.escape(log_prefix) + ".*")):
        with open(path, "rb") as f:
            text = f.read().decode(errors="replace")
        if text.strip():
            reports.append((os.path.basename(path), text))
    return reports


def report_lines(text):
    """The lines of `text` that begin a sanitizer report."""
    return [line for line in text.splitlines() if any(m in line for m in REPORT_MARKERS)]
