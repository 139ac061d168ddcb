#!/usr/bin/env bash
# The manual page renders without a warning, in a UTF-8 and in the C locale, and documents every
# option the game's --help lists and every VELMORA_ variable the sources read.
#   ManPageTest.sh MANPAGE VELMORA_BINARY SOURCE_DIR
set -euo pipefail
page=$1 binary=$2 source=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed in $locale"
  [ -z "$warnings" ] || fail "warnings in $locale: $warnings"
done

# The text of one section of the rendered page (from its heading to the next one).
section() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b | sed -n "/^$1\$/,/^[A-Z]/p"; }
options=$(section OPTIONS)
environment=$(section ENVIRONMENT)

for option in $(QT_QPA_PLATFORM=offscreen "$binary" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+'); do
  grep -qe "$option" <<<"$options" || fail "option $option is not in OPTIONS"
done
for variable in $(grep -rhoE '"VELMORA_[A-Z_]+"' "$source"/app "$source"/sound "$source"/ui "$source"/quiz | tr -d '"' | sort -u); do
  grep -q "^ *$variable" <<<"$environment" || fail "environment variable $variable is not in ENVIRONMENT"
done

[ "$failures" -eq 0 ] && echo "manual page ok"
exit $((failures > 0))
