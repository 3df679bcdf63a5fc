#!/usr/bin/env bash
# A synthetic extract and the route data built from it are the same bytes
# every time: the generator given one size and seed twice, and
# build_route_data --no-intercity run on one processor and on all of them
# (its hierarchies are built in parallel rounds).
#
#   tests/synthetic_build_test.sh BUILD
set -euo pipefail
build=$(cd "${1:?usage: synthetic_build_test.sh BUILD}" && pwd)
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {  # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok - $what"; passed=$((passed + 1)); else echo "FAIL - $what"; failed=$((failed + 1)); fi
}

"$bin/make_synthetic_extract" -o "$work/a.osm.pbf" --cells 12 --seed 3 > /dev/null
"$bin/make_synthetic_extract" -o "$work/b.osm.pbf" --cells 12 --seed 3 > /dev/null
check "the same size and seed give the same extract" cmp -s "$work/a.osm.pbf" "$work/b.osm.pbf"

cores=$(nproc)
if [ "$cores" -lt 2 ]; then
  echo "one processor only: the build cannot be compared across processor counts"
  exit 77
fi
taskset -c 0 "$bin/build_route_data" -o "$work/one.hrd" --osm "$work/a.osm.pbf" --no-intercity > "$work/one.log"
taskset -c "0-$((cores - 1))" "$bin/build_route_data" -o "$work/all.hrd" --osm "$work/a.osm.pbf" --no-intercity > "$work/all.log"
check "the route data file holds hierarchies" grep -q "hierarchies: 2" "$work/all.log"
check "one processor and $cores give the same route data file" cmp -s "$work/one.hrd" "$work/all.hrd"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
