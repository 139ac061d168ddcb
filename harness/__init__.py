"""Drives the real Velmora binary on its own X server and sound server, as a player would: the
end-to-end tests (tests/e2e) and the benchmark (bench/) share it. Import it with the source tree on
PYTHONPATH, as ctest and bench/run.sh set it."""
