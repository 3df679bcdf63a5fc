#!/usr/bin/env bash
# scripts/install-deps.sh for a user who is not root and has no sudo: a
# missing package is named in one line with the command to run as root,
# and the script fails. Run as root, it checks this as nobody.
#
#   tests/install_deps_test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skip - not root: the check runs install-deps.sh as the user nobody, which only root can do"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A copy that nobody can read wherever the clone lies.
cp "$top/scripts/install-deps.sh" "$scratch/"
printf 'bash  # installed everywhere\nhodomex-no-such-package\n' > "$scratch/packages.txt"
chmod 644 "$scratch/install-deps.sh" "$scratch/packages.txt"
status=0
output=$(setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin HOME=/nonexistent \
  bash "$scratch/install-deps.sh" "$scratch/packages.txt" 2>&1 < /dev/null) || status=$?
passed=0 failed=0
check() {  # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok - $what"; passed=$((passed + 1)); else echo "FAIL - $what"; failed=$((failed + 1)); fi
}
check "it fails" [ "$status" -ne 0 ]
check "it says so in one line" [ "$(wc -l <<<"$output")" -eq 1 ]
check "the line gives the command to run as root" \
  grep -qF "as root, run: apt-get update && apt-get install -y --no-install-recommends hodomex-no-such-package" <<<"$output"
check "it names only the missing package" bash -c '! grep -qw bash' <<<"$output"
[ "$failed" -eq 0 ] || printf '    | %s\n' "$output"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
