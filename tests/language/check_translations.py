#!/usr/bin/env python3
"""Fails when a visible text has no finished translation in any language: runs lupdate over the
sources into a copy of each translation file, as the update_translations target does into the files
themselves, and names every message lupdate found new, or that is unfinished, vanished, obsolete or
empty.

    check_translations.py LUPDATE TS_FILE... -- [LUPDATE_OPTIONS...] SOURCES...
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NOT_DONE = {"unfinished", "vanished", "obsolete"}


def unfinished(ts_path):
    """(context, source, why) of each message of `ts_path` without a finished translation."""
    found = []
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if kind in NOT_DONE or kind == "missing":
                found.append((name, message.findtext("source"), kind))
            elif not (translation.text or "").strip():
                found.append((name, message.findtext("source"), "empty"))
    return found


def main():
    lupdate, *rest = sys.argv[1:]
    split = rest.index("--")
    ts_files, arguments = rest[:split], rest[split + 1:]
    missing = []
    with tempfile.TemporaryDirectory(prefix="velmora-translations-") as folder:
        copies = [os.path.join(folder, os.path.basename(ts_file)) for ts_file in ts_files]
        for ts_file, copy in zip(ts_files, copies):
            shutil.copyfile(ts_file, copy)
        run = subprocess.run([lupdate, *arguments, "-ts", *copies], capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print(run.stdout + run.stderr, file=sys.stderr)
            sys.exit(f"lupdate failed with status {run.returncode}")
        print(run.stdout.strip())
        for copy in copies:
            missing += [(os.path.basename(copy), *entry) for entry in unfinished(copy)]
    for ts_name, context, source, why in missing:
        print(f"{ts_name}: {why}: [{context}] {source!r}")
    if missing:
        sys.exit(f"{len(missing)} text(s) without a finished translation: build the target "
                 "update_translations, translate them in the .ts file (docs/translations.md)")


if __name__ == "__main__":
    main()
