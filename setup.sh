#!/usr/bin/env bash
# Sets up Velmora on Debian 12 or 13: installs the packages it needs (only those missing), builds it, then
#   ./setup.sh play   starts the game (extra arguments go to the game)
#   ./setup.sh test   runs the whole test suite
#   ./setup.sh package   builds the Debian package velmora_*.deb in the build folder and installs it
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
mode=${1:-}
case "$mode" in
  play|test|package) shift ;;
  *) echo "usage: $0 play|test|package" >&2; exit 2 ;;
esac

tools/install-packages.sh setup.sh packages.txt
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

build=${VELMORA_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ "$mode" = play ]; then
  exec "$build/app/velmora" "$@"
fi
if [ "$mode" = package ]; then
  (cd "$build" && cpack -G DEB)
  deb=$(realpath "$(ls -t "$build"/velmora_*.deb | head -n 1)")
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "$deb"
  exit
fi
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
