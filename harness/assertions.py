"""Checks that several end-to-end tests make alike; each fails with AssertionError, as a test's own
assertion does."""

import time

from . import audio, layout

# Attempts at a recording without dropouts.
TAKES = 10


def clean_take(take, what, silence_ok=False, tries=TAKES):
    """Repeats `take` (which returns a recording) until the note audio.find_note finds in it came
    through the sound server without a dropout; returns the recording and the note. With
    `silence_ok`, a recording without a note ends the search too (the note is then None). On a
    loaded machine the server now and then plays a few milliseconds of silence where the game's
    stream ran dry, which would change the length and pitch that the recording shows."""
    for attempt in range(1, tries + 1):
        recording = take()
        found = audio.find_note(recording)
        if found is None and silence_ok or found is not None and found.clean:
            return recording, found
        print(f"{what}: take {attempt} had {found!r}, once more")
    raise AssertionError(f"{what}: no clean take in {tries}")


def assert_quick_exit(game, seconds, exit_button=False):
    """Ends the game with Esc (or its Exit button): gone within `seconds`, with status 0."""
    if exit_button:
        game.click(layout.EXIT)
    else:
        game.escape()
    start = time.monotonic()
    status = game.wait_for_exit(seconds)
    print(f"    gone {time.monotonic() - start:.3f} s after {'Exit' if exit_button else 'Esc'}")
    if status != 0:
        raise AssertionError(f"not gone with status 0 within {seconds} s (status {status}); "
                             f"stderr: {game.stderr_text()!r}")
