"""Drives the real Velmora binary on its own X server and sound server, as a player would."""
