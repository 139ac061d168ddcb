#!/usr/bin/env bash
# Runs a command against a private PulseAudio server playing into a null sink, then stops the server
# and prints on stderr, from its debug log, the latency it settled on for each playback stream and
# how many times it found a stream's buffer empty while playing.
#   bench/sound/with_null_sink.sh build/bench/sound/sound_bench latency 200
set -euo pipefail
dir=$(mktemp -d /tmp/velmora-pulse.XXXXXX)
export XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state HOME=$dir
export PULSE_SERVER=unix:$dir/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-level=debug --log-target=file:"$dir/log" \
  -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  grep -o 'Final latency .*' "$dir/log" | sed 's/^/server: /' >&2 || true
  echo "server: $(grep -c "nderrun of '" "$dir/log") underruns of client streams" >&2
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -S "$dir/native" ] && break; sleep 0.05; done
[ -S "$dir/native" ] || { echo "PulseAudio did not start:" >&2; cat "$dir/log" >&2; exit 1; }
"$@"
