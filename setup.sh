#!/usr/bin/env bash
# Sets up Velmora on Debian 12: installs the packages it needs (only those missing), builds it, then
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

mapfile -t packages < <(grep -v '^\s*#' packages.txt | grep -v '^\s*$')
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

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
