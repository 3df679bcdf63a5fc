#!/usr/bin/env bash
# The scale table of make bench: route data built from synthetic networks of
# fixed recipe (make_synthetic_extract) of 0.1 M, 1 M and 5 M OSM nodes, and
# 35 M with SCALE_35M=1, each with
#   - the build: build_route_data --no-intercity, its time, its peak memory
#     (the largest stage high-water mark) and the peak of each stage, the
#     file's size, all also per graph node;
#   - serving it: scripts/serve-bench.sh (routed and searchd on the file:
#     their memory after 10,000 trips, query percentiles of both metrics with
#     the hierarchy checked against plain Dijkstra, whole trips), when it is
#     there;
# and pgr_dijkstra on the 1 M network in the same run (our graph exported
# by export_pgrouting, its costs checked against ours, on a throw-away
# PostgreSQL on a unix socket; pgRouting's Debian packages are installed
# when missing unless BENCH_INSTALL=0).
#
#   scripts/scale-bench.sh [BUILD]
#   SCALE_SIZES="100k 1M 5M"  the sizes (OSM nodes); SCALE_35M=1 adds 35M
#   SCALE_WORK=...            extracts and route data (BUILD/scale); the
#                             extracts are kept and reused, the route data
#                             files are removed after each size unless
#                             SCALE_KEEP=1
#   SCALE_PG=0                leaves out pgr_dijkstra; SCALE_PG_PAIRS (10)
#   SCALE_PORT=...            the first of the ports serve-bench uses (18391;
#                             the next pairs when one is taken)
#
# A build wants some 500 bytes a graph node (25 M graph nodes: about 12 GB):
# a size is skipped when the machine has less memory available than that
# and a margin.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
bin="$build/bin"
work=${SCALE_WORK:-$build/scale}
sizes=${SCALE_SIZES:-100k 1M 5M}
[ "${SCALE_35M:-0}" = 1 ] && sizes="$sizes 35M"
say() { echo "scale_bench: $*" >&2; }
mkdir -p "$work"
for program in make_synthetic_extract build_route_data export_pgrouting; do
  [ -x "$bin/$program" ] || { say "$bin/$program is not built"; exit 1; }
done

# bytes "1.23 GB" | "456 MB": the build's figures in bytes.
bytes() {
  awk -v v="$1" -v u="$2" 'BEGIN { printf "%.0f", v * (u == "GB" ? 1073741824 : 1048576) }'
}
# graph nodes a size will have, roughly (0.72 a node).
expected_graph_nodes() {
  awk -v s="$1" 'BEGIN { n = s + 0; if (s ~ /k$/) n *= 1e3; if (s ~ /M$/) n *= 1e6; printf "%.0f", n * 0.72 }'
}

rows=() stages=() serving=()
for size in $sizes; do
  extract="$work/synthetic-$size.osm.pbf" data="$work/synthetic-$size.hrd"
  want=$(( $(expected_graph_nodes "$size") * 600 + (2 << 30) ))
  available=$(awk '/MemAvailable/ { printf "%.0f", $2 * 1024 }' /proc/meminfo)
  if [ "$available" -lt "$want" ]; then
    say "$size: skipped, $((available >> 20)) MB available and the build wants about $((want >> 20)) MB"
    rows+=("| $size | skipped: $((available >> 20)) MB available | | | | | |")
    continue
  fi
  if [ ! -s "$extract" ]; then
    say "$size: writing the synthetic extract"
    "$bin/make_synthetic_extract" -o "$extract" --nodes "$size" >&2
  fi
  osm_nodes=$("$bin/make_synthetic_extract" --count --nodes "$size")
  say "$size: building the route data"
  log="$work/synthetic-$size.build.log"
  "$bin/build_route_data" -o "$data" --osm "$extract" --no-intercity > "$log"
  read -r graph_nodes edges < <(sed -n 's/.*kept the road network of every source: \([0-9]*\) nodes, \([0-9]*\) edges.*/\1 \2/p' "$log")
  read -r peak_value peak_unit per_node seconds < <(sed -n 's/.*peak memory \([0-9.]*\) \([GM]B\), \([0-9]*\) bytes a graph node, in \([0-9.]*\) s/\1 \2 \3 \4/p' "$log")
  file=$(stat -c %s "$data")
  rows+=("| $size ($osm_nodes) | $graph_nodes / $edges | $seconds s | $peak_value $peak_unit | $per_node B | $((file >> 20)) MB | $((file / graph_nodes)) B |")
  # Each stage's peak: "read", "kept", "gazetteer", "hierarchy fastest", ...
  stage_line=""
  while IFS='|' read -r stage value unit; do
    case $stage in
      kept) stage="roads kept" ;;
      "the extracts'") stage=gazetteer ;;
      wrote) stage=write ;;
    esac
    stage_line+="$stage $value $unit ($(( $(bytes "$value" "$unit") / graph_nodes )) B) · "
  done < <(sed -n -E "s/^build_route_data: (read|kept|the extracts'|hierarchy [a-z]+( \(avoiding\))?|hierarchies|wrote).*peak ([0-9.]+) ([GM]B).*/\1|\3|\4/p" "$log")
  stages+=("| $size | ${stage_line% · } |")
  if [ -x "$top/scripts/serve-bench.sh" ]; then
    say "$size: serving it (scripts/serve-bench.sh)"
    # A port that a client of another program holds at the moment (the
    # ports lie in the ephemeral range) is passed over for the next pair.
    port=${SCALE_PORT:-18391} served=1
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      SERVE_PORT=$port bash "$top/scripts/serve-bench.sh" "$build" "$data" > "$work/synthetic-$size.serve.log" 2>&1 && served=0 && break
      grep -q "Address already in use" "$work/synthetic-$size.serve.log" || break
      port=$((port + 2))
    done
    if [ "$served" = 0 ]; then
      serving+=("#### $size ($graph_nodes graph nodes)" "" "$(grep -E '^(server_memory|query_percentiles|serve_bench):' "$work/synthetic-$size.serve.log" | sed 's/^/    /')" "")
    else
      serving+=("#### $size: serve-bench failed (see $work/synthetic-$size.serve.log)" "")
    fi
  fi
  if [ "$size" = 1M ] && [ "${SCALE_PG:-1}" != 0 ]; then
    say "$size: pgr_dijkstra on our graph"
    pg=$(bash "$top/scripts/pg-dijkstra.sh" "$build" "$data" "${SCALE_PG_PAIRS:-10}" 2>"$work/pg.log") || pg="pgr_dijkstra: failed (see $work/pg.log)"
  fi
  [ "${SCALE_KEEP:-0}" = 1 ] || rm -f "$data"
done

echo
echo "### Route data at scale (synthetic networks, $(nproc) processors, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo))"
echo
echo "| OSM nodes | graph nodes / edges | build | peak memory | per graph node | file | per graph node |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Peak memory of each stage (and per graph node):"
echo
echo "| size | stages |"
echo "|---|---|"
printf '%s\n' "${stages[@]}"
if [ ${#serving[@]} -gt 0 ]; then
  echo
  echo "Serving (scripts/serve-bench.sh):"
  echo
  printf '%s\n' "${serving[@]}"
fi
if [ -n "${pg:-}" ]; then
  echo
  echo "On the 1 M network, node to node, fastest:"
  echo
  echo "$pg"
fi
