#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the menu entry, the metainfo and the icons
# land where desktops look for them, and that they name one another consistently.
#   InstallLayoutTest.sh CMAKE BUILD_DIR SOURCE_DIR PROJECT_VERSION EXPECT_BINARY(0|1) EXPECT_ENGINE(0|1)
set -euo pipefail
cmake=$1 build=$2 source=$3 version=$4 expect_binary=$5 expect_engine=$6
app_id=org.velmora.Velmora

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] || fail "no menu entry at ${desktop#"$prefix"/}"
[ -f "$metainfo" ] || fail "no metainfo at ${metainfo#"$prefix"/}"

for size in 16 32 48 64 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  if [ ! -f "$icon" ]; then
    fail "no ${size} px icon at ${icon#"$prefix"/}"
  elif ! cmp -s "$icon" "$source/res/icons/128-$size.png"; then
    fail "the ${size} px icon is not res/icons/128-$size.png"
  fi
done

if [ -f "$desktop" ]; then
  key() { sed -n "s/^$1=//p" "$desktop"; }
  [ "$(key Icon)" = "$app_id" ] || fail "Icon=$(key Icon) names no installed icon"
  [ "$(key Exec)" = velmora ] || fail "Exec=$(key Exec) is not the game's binary"
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "installed menu entry invalid: $out"
  [ -z "$out" ] || fail "installed menu entry has warnings: $out"
fi

if [ "$expect_binary" = 1 ]; then
  [ -x "$prefix/games/velmora" ] || fail "no executable games/velmora for Exec=velmora"
  # F2's window: beside the engine, where the game looks for both.
  progress=$(find "$prefix" -path '*/velmora/velmora-progress.so')
  case "$progress" in
    "$prefix"/lib*/velmora/velmora-progress.so) ;;
    *) fail "no progress window module under lib/velmora/ (found: ${progress:-nothing})" ;;
  esac
else
  echo "note: no velmora target in this build, the binary is not checked"
fi
if [ "$expect_engine" = 1 ]; then
  engine=$(find "$prefix" -path '*/velmora/velmora-engine.so')
  case "$engine" in
    "$prefix"/lib*/velmora/velmora-engine.so) ;;
    *) fail "no sound engine module under lib/velmora/ (found: ${engine:-nothing})" ;;
  esac
fi

if [ -f "$metainfo" ]; then
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
  out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "installed tree invalid: $out"
fi

[ "$failures" -eq 0 ] && echo "installed layout ok"
exit $((failures > 0))
