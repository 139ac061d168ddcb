#!/usr/bin/env bash
# The benchmark, one command: installs the missing packages (../packages.txt and bench/packages.txt),
# builds Release in its own folder, and measures the game on an X server and a sound server of its own.
#   bench/run.sh [--rounds N] [--presses N] [--plays N] [--runs N] [--no-solfege] ...
# The build folder is build-bench, or $VELMORA_BENCH_BUILD_DIR. Not part of the test command.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here/.."

tools/install-packages.sh bench packages.txt bench/packages.txt >&2
[ "$(id -u)" -ne 0 ] || echo "bench: running as root; the sound server will warn that it should not, and run" >&2

build=${VELMORA_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# The engine module by name too: without it beside the binary the game measured would be silent.
cmake --build "$build" -j "$(nproc)" --target velmora velmora_engine_module keyboard_layout_json floor_dialog \
  window_probe note_render key_floor midi_sender make_history progress_bench \
  velmora_progress_module progress_window_open >&2

PYTHONPATH="$PWD${PYTHONPATH:+:$PYTHONPATH}" exec /usr/bin/python3 -B bench/velmora_bench.py --build "$build" "$@"
