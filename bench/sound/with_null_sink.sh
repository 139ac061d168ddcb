#!/usr/bin/env bash
# Runs a command against a private PulseAudio server playing into a null sink, then stops the server.
#   bench/sound/with_null_sink.sh build/bench/sound/sound_bench latency 200
set -euo pipefail
dir=$(mktemp -d /tmp/velmora-pulse.XXXXXX)
export XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state HOME=$dir
export PULSE_SERVER=unix:$dir/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$dir/log" \
  -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" &
server=$!
cleanup() { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -S "$dir/native" ] && break; sleep 0.05; done
[ -S "$dir/native" ] || { echo "PulseAudio did not start:" >&2; cat "$dir/log" >&2; exit 1; }
"$@"
