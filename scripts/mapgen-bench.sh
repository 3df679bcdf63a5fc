#!/usr/bin/env bash
# Times the image service as the web server runs it: whole CGI processes
# (hyperfine) drawing the benchmark map (400 x 300, 2,000-point route,
# 20 POIs) and answering a bad request (process start and set-up only), then
# the in-process figures of mapgen_benchmark.
#   scripts/mapgen-bench.sh [BUILD]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v hyperfine >/dev/null || { echo "mapgen-bench: hyperfine is missing (make deps installs it)"; exit 1; }

bash "$top/scripts/prepare-geography.sh" "$build" >/dev/null
cp "$build/bin/kxmapgen" "$work/"
printf '[MAPGEN]\nBackgroundFile = %s\nKeyDatabase = %s\n' "$build/mapgen/background.hmg" "$work/keys.sqlite" \
  > "$work/kxmapgen.ini"
query=$("$build/bin/mapgen_benchmark" --print-query)
echo "mapgen-bench: shared libraries of kxmapgen: $(ldd "$work/kxmapgen" | wc -l)"
cd "$work"
hyperfine -N --warmup 20 --runs 300 \
  -n "benchmark map" "env REQUEST_METHOD=GET QUERY_STRING=$query ./kxmapgen" \
  -n "bad request" "env REQUEST_METHOD=GET QUERY_STRING=x ./kxmapgen"
MAPGEN_BACKGROUND="$build/mapgen/background.hmg" "$build/bin/mapgen_benchmark"
