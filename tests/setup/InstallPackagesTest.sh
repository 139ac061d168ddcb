#!/usr/bin/env bash
# tools/install-packages.sh on the releases it knows and on others. Each case runs it in a mount
# namespace of its own, with the case's /etc/os-release and /etc/debian_version bind-mounted over
# the machine's, and with apt-get, dpkg-query and sudo that only write down what they are asked.
# Needs root or a user namespace for the mounts; says it is skipped otherwise.
#   InstallPackagesTest.sh SCRIPT
set -u
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$(id -u)" -eq 0 ]; then unshare=(unshare --mount); else unshare=(unshare --map-root-user --mount); fi
"${unshare[@]}" true 2>/dev/null || { echo "skipped: needs root or a user namespace for its mounts"; exit 0; }

mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
case " $* " in *" -s "*) [ -z "${FAKE_SIMULATION_FAILS:-}" ] || exit 100 ;; esac
EOF
# Installed: only the packages named in FAKE_INSTALLED.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for p; do :; done
case " $FAKE_INSTALLED " in *" $p "*) printf 'install ok installed' ;; *) exit 1 ;; esac
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
cat >"$work/packages.txt" <<'EOF'
# every release's
common-tool
installed-tool
[bookworm 12]
old-only
[trixie 13]
# a comment in a section
new-only
EOF

failed=0
already=installed-tool
# case NAME "OS-RELEASE LINES" DEBIAN_VERSION SIMULATION(ok|fails) STATUS INSTALLED STDERR_PATTERN
# INSTALLED is what apt-get install (not a simulation) was asked for, "-" for no such call;
# STDERR_PATTERN an extended regular expression the whole of stderr (one line, or none: "") matches.
case_() {
  local name=$1 os=$2 debian=$3 simulation=$4 status=$5 installed=$6 pattern=$7
  local dir="$work/$name"
  mkdir -p "$dir"
  printf '%b\n' "$os" >"$dir/os-release"
  printf '%s\n' "$debian" >"$dir/debian_version"
  : >"$dir/log"
  local inner='mount --bind "$1/os-release" /etc/os-release && mount --bind "$1/debian_version" /etc/debian_version &&
    exec "$2" setup.sh "$3"'
  FAKE_LOG="$dir/log" FAKE_INSTALLED=$already FAKE_SIMULATION_FAILS=$([ "$simulation" = fails ] && echo 1) \
    PATH="$work/bin:$PATH" "${unshare[@]}" sh -c "$inner" sh "$dir" "$script" "$work/packages.txt" \
    >"$dir/stdout" 2>"$dir/stderr"
  local got=$?
  local asked
  asked=$(sed -n 's/^apt-get install -y -q --no-install-recommends //p' "$dir/log")
  [ -n "$asked" ] || asked=-
  local problems=()
  [ "$got" -eq "$status" ] || problems+=("status $got, not $status")
  [ "$asked" = "$installed" ] || problems+=("installed '$asked', not '$installed'")
  if [ -z "$pattern" ]; then
    [ ! -s "$dir/stderr" ] || problems+=("stderr not empty")
  else
    [ "$(grep -c . "$dir/stderr")" -eq 1 ] || problems+=("not one line on stderr")
    grep -Eq "$pattern" "$dir/stderr" || problems+=("stderr does not match: $pattern")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    failed=1
    echo "FAIL: $name: ${problems[*]}"
    sed 's/^/  stderr: /' "$dir/stderr"
    sed 's/^/  called: /' "$dir/log"
  fi
}

debian() { echo "PRETTY_NAME=\"Debian GNU/Linux $1 ($2)\"\nID=debian\nVERSION_ID=\"$1\"\nVERSION_CODENAME=$2"; }
supported="^setup.sh: supports Debian 12 \(bookworm\), 13 \(trixie\); this is "
going_on="is not a release it knows; the packages of %s, the nearest, all install: going on with them$"

case_ trixie "$(debian 13 trixie)" 13.2 ok 0 "common-tool new-only" ""
case_ bookworm "$(debian 12 bookworm)" 12.8 ok 0 "common-tool old-only" ""
# shellcheck disable=SC2059 # the pattern is the format
case_ "older Debian that can" "$(debian 11 bullseye)" 11.9 ok 0 "common-tool old-only" \
  "^setup.sh: Debian GNU/Linux 11 \(bullseye\) $(printf "$going_on" bookworm)"
case_ "older Debian that cannot" "$(debian 11 bullseye)" 11.9 fails 2 - \
  "${supported}Debian GNU/Linux 11 \(bullseye\), and the packages of bookworm, the nearest, do not all install$"
# shellcheck disable=SC2059
case_ "derivative of testing" 'PRETTY_NAME="Ubuntu 22.04 LTS"\nID=ubuntu\nVERSION_CODENAME=jammy' bookworm/sid ok 0 \
  "common-tool old-only" "^setup.sh: Ubuntu 22.04 LTS $(printf "$going_on" bookworm)"
# shellcheck disable=SC2059
case_ "newer testing" 'PRETTY_NAME="Debian GNU/Linux forky/sid"\nID=debian\nVERSION_CODENAME=forky' forky/sid ok 0 \
  "common-tool new-only" "$(printf "$going_on" trixie)"
case_ "not Debian" 'PRETTY_NAME="Fedora Linux 41"\nID=fedora\nVERSION_ID=41' "" ok 2 - \
  "${supported}Fedora Linux 41$"
# Nothing missing: nothing fetched or installed.
already="common-tool installed-tool new-only"
case_ "nothing missing" "$(debian 13 trixie)" 13.2 ok 0 - ""
[ ! -s "$work/nothing missing/log" ] || { failed=1; echo "FAIL: nothing missing, yet apt-get was called"; }
# A known release's packages are not tried first; no system to install for, no apt-get at all.
! grep -q -- ' -s ' "$work/trixie/log" || { failed=1; echo "FAIL: a known release's packages were simulated"; }
[ ! -s "$work/not Debian/log" ] || { failed=1; echo "FAIL: apt-get called on a system not based on Debian"; }
exit $failed
