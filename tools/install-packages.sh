#!/usr/bin/env bash
# Installs the Debian packages that the lists name for this machine's release and that are not
# installed yet (via sudo when not run as root); says so in lines starting with NAME.
#   tools/install-packages.sh NAME LIST...
# A list names one package a line ("#" starts a comment). A line "[CODENAME VERSION]" starts the
# packages of that release only (VERSION_CODENAME of /etc/os-release, Debian's version number),
# up to the next such line; the lines before the first one are every release's. The releases the
# lists have sections for are the ones known. On any other system based on Debian, the packages of
# the nearest known release (by /etc/debian_version) are taken, said once, if they all install;
# otherwise one line names the releases known and the status is 2, before anything is installed.
set -euo pipefail
name=$1
shift

os_release=/etc/os-release
[ -e "$os_release" ] || os_release=/usr/lib/os-release
codename=$(. "$os_release" 2>/dev/null && echo "${VERSION_CODENAME:-}")
system=$(. "$os_release" 2>/dev/null && echo "${PRETTY_NAME:-an unnamed system}")

# The known releases, "VERSION CODENAME" a line, oldest first.
mapfile -t known < <(sed -n 's/^\s*\[\([a-z]*\) \([0-9]*\)\]\s*$/\2 \1/p' "$@" | sort -n -u)
known_text=$(printf '%s\n' "${known[@]}" | awk '{printf "%s%s (%s)", (NR > 1 ? ", " : "Debian "), $1, $2}')

# The known release nearest to this one: the same, else by the Debian version this system is or is
# based on ("12.8", or "trixie/sid" on a system built from Debian's testing), else none.
release=
for k in "${known[@]}"; do
  [ "${k#* }" = "$codename" ] && release=$codename
done
nearest=$release
if [ -z "$release" ] && [ -r /etc/debian_version ]; then
  base=$(head -n 1 /etc/debian_version)
  if [[ $base =~ ^([0-9]+) ]]; then
    nearest=$(printf '%s\n' "${known[@]}" |
      awk -v v="${BASH_REMATCH[1]}" '{d = $1 - v; d = d < 0 ? -d : d; if (best == "" || d <= bd) {best = $2; bd = d}} END {print best}')
  else
    for k in "${known[@]}"; do
      [ "${k#* }" = "${base%%/*}" ] && nearest=${k#* }
    done
    # A testing release newer than every one known.
    [ -n "$nearest" ] || [[ $base != */sid ]] || nearest=${known[-1]#* }
  fi
fi
unsupported() {
  echo "$name: supports $known_text; this is $system$1" >&2
  exit 2
}
[ -n "$nearest" ] || unsupported ""

# Every release's lines, then the nearest release's own.
mapfile -t packages < <(awk -v release="$nearest" '
  /^\s*#/ || /^\s*$/ { next }
  /^\s*\[/ { section = $1; sub(/^\[/, "", section); next }
  section == "" || section == release { print $1 }' "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update -q
  if [ -z "$release" ] &&
    ! apt-get install -s -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    unsupported ", and the packages of $nearest, the nearest, do not all install"
  fi
fi
[ -n "$release" ] || echo "$name: $system is not a release it knows; the packages of $nearest, the nearest, all install: going on with them" >&2
if [ ${#missing[@]} -gt 0 ]; then
  echo "$name: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
