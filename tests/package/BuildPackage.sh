#!/usr/bin/env bash
# Builds the Debian package from the build folder into OUT_DIR, replacing an older one there.
#   BuildPackage.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; exit 1; }
mv "$out"/cpack/velmora_*.deb "$out"/
rm -rf "$out/cpack"
ls "$out"/velmora_*.deb
