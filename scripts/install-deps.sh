#!/usr/bin/env bash
# Installs the Debian packages of a package list that are missing: by
# default scripts/packages.txt (what building and `make test` need); the
# benchmarks pass their own list (scripts/bench-packages.txt).
#
#   scripts/install-deps.sh [LIST]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-$here/packages.txt}
[ -f "$list" ] || { echo "install-deps: no package list $list" >&2; exit 1; }
# Names that installed packages provide (the machine's nodejs provides npm,
# and Debian's npm cannot be installed beside it).
provided=$(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
  awk '$1 == "ii" { $1 = ""; print }' | tr ',' '\n' | sed 's/([^)]*)//g; s/[[:space:]]//g' | sort -u)
missing=()
while read -r package; do
  package=${package%%#*}
  package=${package//[[:space:]]/}
  [ -n "$package" ] || continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
     ! grep -qxF "$package" <<<"$provided"; then
    missing+=("$package")
  fi
done < "$list"
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
install_command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo when it works without a password, or may ask for one at a terminal.
  if command -v sudo > /dev/null && { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
    sudo=(sudo DEBIAN_FRONTEND=noninteractive)
  else
    echo "install-deps: missing ${missing[*]}; as root, run: $install_command" >&2
    exit 1
  fi
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
