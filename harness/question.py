"""Play, clicked until the question sounds: the synthesizer loads after the window shows and drops
notes until then."""

from . import audio, layout


def play_until_heard(game, recorder, note=False, tries=10):
    """Clicks Play until it sounds; returns the recording from the click to the silence after it,
    with the note audio.find_note finds there (or None). With `note`, a Play whose recording holds
    no such note is tried again. None when no Play sounded."""
    for _ in range(tries):
        mark = recorder.quiet_mark()
        game.click(layout.PLAY)
        try:
            onset = recorder.wait_for_sound(mark, timeout=3)
        except TimeoutError:
            continue
        end = recorder.wait_for_silence(onset, timeout=10)
        recording = recorder.mono(mark, end)
        found = audio.find_note(recording)
        if note and found is None:
            continue
        return recording, found
    return None
