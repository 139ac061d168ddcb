#!/bin/sh
# A --soundfont name that is not valid UTF-8 reaches the soundfont lookup byte for byte: the game
# (offscreen, no sound server) names exactly those bytes when the file is missing.
# Usage: SoundfontNameTest.sh BINARY
binary=$1
folder=$(mktemp -d)
name=$(printf '%s/gm-\377\376-\303(.sf2' "$folder")
QT_QPA_PLATFORM=offscreen PULSE_SERVER=unix:/nonexistent/velmora-test XDG_RUNTIME_DIR=$folder \
    "$binary" --soundfont "$name" 2>"$folder/stderr" &
game=$!
tries=0
until LC_ALL=C grep -q soundfont "$folder/stderr" || [ $tries -ge 300 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
kill "$game"
wait "$game"
LC_ALL=C grep soundfont "$folder/stderr"
expected="velmora: soundfont $name not found, using "
LC_ALL=C grep -qF "$expected" "$folder/stderr" || { echo "expected a line starting: $expected" | od -c | head; exit 1; }
rm -rf "$folder"
