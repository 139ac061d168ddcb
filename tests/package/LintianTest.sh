#!/usr/bin/env bash
# lintian on the package: no error and no warning. A warning that cannot be fixed is overridden,
# with its reason, in packaging/lintian-overrides, which the package installs where lintian reads it.
#   LintianTest.sh PACKAGE_DIR
set -euo pipefail
deb=$(ls "$1"/velmora_*.deb)
report=$(lintian --info "$deb" 2>&1) || true
echo "$report"
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "FAIL: lintian reports errors or warnings"
  exit 1
fi
echo "lintian ok"
