#!/usr/bin/env bash
# Our router and two peers side by side, in one run, on the same extract
# (the whole of Liechtenstein) and the same 1,000 query pairs
# (liechtenstein-pairs.csv beside this script), pinned to one processor:
#   - ours: route_bench on a route data file built from the extract, the
#     hierarchy and plain Dijkstra, ends snapped onto edges by position;
#   - routino (Debian package routino), when installed: planetsplitter once,
#     then one routino-router process per pair, quickest route;
#   - pgRouting (Debian postgresql-15-pgrouting and osm2pgrouting), when
#     installed: a throw-away cluster on 127.0.0.1, the extract imported with
#     osm2pgrouting's car settings, pgr_dijkstra per pair timed in the server.
# Prints one table of per-query times (ms). Missing peers are reported as
# such, not guessed.
#
#   servers/bench/compare-peers.sh BUILD [WORK]
#
# BUILD is the CMake build folder (with build_route_data and route_bench);
# WORK (default: a temporary folder, removed at the end) holds the peers'
# databases. The extract comes from scripts/fetch-data.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: compare-peers.sh BUILD [WORK]}" && pwd)
pairs="$here/liechtenstein-pairs.csv"
cpu=${BENCH_CPU:-1}
keep_work=""
if [ -n "${2:-}" ]; then work=$2; keep_work=1; mkdir -p "$work"; else work=$(mktemp -d); fi
pg_started=""
cleanup() {
  if [ -n "$pg_started" ]; then
    su postgres -c "/usr/lib/postgresql/15/bin/pg_ctl -D '$work/pg/data' -m fast -w stop" > /dev/null 2>&1 || true
  fi
  [ -n "$keep_work" ] || rm -rf "$work"
}
trap cleanup EXIT
say() { echo "compare-peers: $*" >&2; }

data=$(bash "$top/scripts/fetch-data.sh" | tail -1)
pbf="$data/liechtenstein-2013-08-03.osm.pbf"
[ -f "$pbf" ] || { say "no Liechtenstein extract in $data"; exit 1; }
results="$work/results.txt"
: > "$results"
row() { printf '%-44s %10s %10s %10s\n' "$@" >> "$results"; }

# --- ours -------------------------------------------------------------------
say "building our route data from the extract"
"$build/bin/build_route_data" -o "$work/li.hrd" --osm "$pbf" > "$work/build.log"
say "timing our router"
taskset -c "$cpu" "$build/bin/route_bench" "$work/li.hrd" "$pairs" --benchmark_min_time=1 \
  --benchmark_format=csv > "$work/ours.csv" 2> "$work/ours.log"
grep '^route_bench' "$work/ours.log" >&2 || true
while IFS=, read -r name iterations real cpu_time unit rest; do
  name=${name//\"/}
  case $name in Dijkstra/*|Hierarchy/*) ;; *) continue ;; esac
  row "ours, $name (in process)" "$(awk -v t="$real" 'BEGIN { printf "%.4f", t / 1e6 }')" "-" "-"
done < <(grep -E '^"(Dijkstra|Hierarchy)' "$work/ours.csv")

# percentiles NAME FILE: a row of mean, p50 and p95 of the milliseconds in FILE.
percentiles() {
  sort -g "$2" | awk -v name="$1" '
    { v[NR] = $1; s += $1 }
    END { if (NR == 0) exit
          printf "%-44s %10.3f %10.3f %10.3f\n", name, s / NR, v[int((NR - 1) * 0.5) + 1], v[int((NR - 1) * 0.95) + 1] }' \
    >> "$results"
}

# --- routino ---------------------------------------------------------------
if command -v planetsplitter > /dev/null && command -v routino-router > /dev/null; then
  say "building the routino database"
  mkdir -p "$work/routino"
  planetsplitter --dir="$work/routino" --tagging=/usr/share/routino/tagging.xml "$pbf" > "$work/routino.log" 2>&1
  say "timing routino (one process per pair)"
  : > "$work/routino.ms"
  tail -n +2 "$pairs" | while IFS=, read -r q s t so to slon slat tlon tlat; do
    start=$(date +%s%N)
    taskset -c "$cpu" routino-router --dir="$work/routino" --transport=motorcar --quickest \
      --lat1="$slat" --lon1="$slon" --lat2="$tlat" --lon2="$tlon" --output-none --quiet > /dev/null 2>&1 || continue
    echo "$(( ($(date +%s%N) - start) / 1000 ))" | awk '{ print $1 / 1000 }' >> "$work/routino.ms"
  done
  percentiles "routino-router --quickest (whole process)" "$work/routino.ms"
else
  row "routino: not installed (Debian package routino)" "-" "-" "-"
fi

# --- pgRouting -------------------------------------------------------------
pgbin=/usr/lib/postgresql/15/bin
osm_bz2="$data/liechtenstein-2013-08-03.osm.bz2"
if [ -x "$pgbin/initdb" ] && command -v osm2pgrouting > /dev/null &&
   [ -f /usr/share/postgresql/15/extension/pgrouting.control ] && [ -f "$osm_bz2" ]; then
  say "starting a throw-away PostgreSQL on 127.0.0.1:55433"
  mkdir -p "$work/pg/sock"
  chown -R postgres "$work/pg"
  su postgres -c "$pgbin/initdb -D '$work/pg/data' -U postgres --auth=trust -E UTF8 --locale=C.UTF-8" > "$work/pg/initdb.log"
  su postgres -c "$pgbin/pg_ctl -D '$work/pg/data' -l '$work/pg/server.log' -w start \
    -o '-c listen_addresses=127.0.0.1 -c port=55433 -c unix_socket_directories=$work/pg/sock'" > /dev/null
  pg_started=1
  export PGHOST="$work/pg/sock" PGPORT=55433 PGUSER=postgres
  createdb routing
  psql -q -d routing -c "CREATE EXTENSION postgis" -c "CREATE EXTENSION pgrouting"
  bzip2 -dc "$osm_bz2" > "$work/li.osm"
  osm2pgrouting -f "$work/li.osm" -c /usr/share/osm2pgrouting/mapconfig_for_cars.xml -d routing \
    -U postgres -h 127.0.0.1 -p 55433 --clean > "$work/pg/import.log" 2>&1
  say "timing pgr_dijkstra (one call per pair, timed in the server)"
  # Our pairs name the peers' vertex ids of this very import (see the pairs
  # file's src and tgt columns).
  psql -q -d routing -c "CREATE TABLE pairs (qid int, src bigint, tgt bigint)"
  cut -d, -f1-3 "$pairs" | tail -n +2 | psql -q -d routing -c "\\copy pairs FROM STDIN WITH (FORMAT csv)"
  psql -At -d routing > "$work/pg.ms" <<'SQL'
DO $$
DECLARE r record; t0 timestamptz; n int;
BEGIN
  CREATE TEMP TABLE times (ms float8);
  FOR r IN SELECT * FROM pairs ORDER BY qid LOOP
    t0 := clock_timestamp();
    SELECT count(*) INTO n FROM pgr_dijkstra(
      'SELECT gid AS id, source, target, cost_s AS cost, reverse_cost_s AS reverse_cost FROM ways', r.src, r.tgt, true);
    INSERT INTO times VALUES (extract(epoch FROM clock_timestamp() - t0) * 1000.0);
  END LOOP;
END $$;
SELECT ms FROM times;
SQL
  percentiles "pgr_dijkstra (in SQL, graph built per call)" "$work/pg.ms"
else
  row "pgRouting: not installed, or no $(basename "$osm_bz2")" "-" "-" "-"
fi

printf '%-44s %10s %10s %10s\n' "per query, ms" "mean" "p50" "p95"
cat "$results"
