#!/bin/sh
# Runs the game where it cannot start (no usable display, a platform plugin that does not exist, a
# wrong command line) and expects exit status STATUS and one line on stderr matching PATTERN (an
# extended regular expression): no abort, no core file, none of Qt's own lines.
# Usage: StartupLineTest.sh BINARY STATUS PATTERN [VARIABLE=VALUE...] [-- ARGUMENTS...]
binary=$1
expected=$2
pattern=$3
shift 3
vars=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    vars="$vars $1"
    shift
done
[ "$1" = "--" ] && shift
cd "$(mktemp -d)" || exit 2
# A session's own runtime folder, as a desktop login makes it.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
# shellcheck disable=SC2086 # the assignments are words of their own
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $vars "$binary" "$@" 2>&1 >/dev/null)
status=$?
lines=$(printf '%s\n' "$err" | grep -c .)
echo "status $status, stderr:"
printf '%s\n' "$err"
[ "$status" -eq "$expected" ] || { echo "expected exit status $expected"; exit 1; }
[ "$lines" -eq 1 ] || { echo "expected one line"; exit 1; }
printf '%s\n' "$err" | grep -Eq "$pattern" || { echo "expected a line matching: $pattern"; exit 1; }
[ -z "$(ls)" ] || { echo "left files behind: $(ls)"; exit 1; }
