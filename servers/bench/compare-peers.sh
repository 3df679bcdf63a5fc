#!/usr/bin/env bash
# Our router and two peers side by side, in one run, on the same extract
# (the whole of Liechtenstein) and the same 1,000 query pairs
# (liechtenstein-pairs.csv beside this script), pinned to one processor:
#   - ours: route_bench on a route data file built from the extract, the
#     hierarchy and plain Dijkstra, ends snapped onto edges by position;
#   - routino (Debian package routino), when installed: planetsplitter once,
#     then one routino-router process per pair, quickest route;
#   - pgRouting (Debian postgresql-15-pgrouting and osm2pgrouting): a
#     throw-away cluster on 127.0.0.1 and a unix socket in the work folder,
#     the extract (.osm.bz2) imported with osm2pgrouting's car settings,
#     pgr_dijkstra and pgr_bdDijkstra per pair timed in the server, with the
#     count of pairs where the bidirectional search is not optimal;
#   - pgRouting on our own graph: export_pgrouting writes our Liechtenstein
#     graph (and the demo network's, when DEMO_DATA names its route data
#     file or BUILD/data/demo.hrd exists) as an edge table with node pairs
#     and our optimal costs; pgr_dijkstra is timed on it and its costs must
#     equal ours exactly, and ours are timed on the same node pairs.
# Prints one table of per-query times (ms) and the optimality checks.
# The peers' Debian packages (scripts/bench-packages.txt) are installed when
# missing, unless BENCH_INSTALL=0; a peer that is still missing is reported
# as such, not guessed.
#
#   servers/bench/compare-peers.sh BUILD [WORK]
#
# BUILD is the CMake build folder (with build_route_data, route_bench and
# export_pgrouting); WORK (default: a temporary folder, removed at the end)
# holds the peers' databases. The extracts come from scripts/fetch-data.sh.
# BENCH_CPU (default 1) is the processor everything is pinned to,
# PG_PORT (default 55433) the throw-away server's port, DEMO_PAIRS (default
# 200) the number of random town pairs on the demo network.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: compare-peers.sh BUILD [WORK]}" && pwd)
pairs="$here/liechtenstein-pairs.csv"
cpu=${BENCH_CPU:-1}
pg_port=${PG_PORT:-55433}
demo=${DEMO_DATA:-}
[ -n "$demo" ] || [ ! -f "$build/data/demo.hrd" ] || demo="$build/data/demo.hrd"
keep_work=""
if [ -n "${2:-}" ]; then work=$2; keep_work=1; mkdir -p "$work"; else work=$(mktemp -d); fi
pg_started=""
as_pg=()
cleanup() {
  if [ -n "$pg_started" ]; then
    "${as_pg[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$work/pg/data" -m fast -w stop > /dev/null 2>&1 || true
  fi
  [ -n "$keep_work" ] || rm -rf "$work"
}
trap cleanup EXIT
say() { echo "compare-peers: $*" >&2; }

if [ "${BENCH_INSTALL:-1}" = 1 ]; then
  bash "$top/scripts/install-deps.sh" "$top/scripts/bench-packages.txt" >&2
fi
data=$(bash "$top/scripts/fetch-data.sh" | tail -1)
pbf="$data/liechtenstein-2013-08-03.osm.pbf"
[ -f "$pbf" ] || { say "no Liechtenstein extract in $data"; exit 1; }
results="$work/results.txt"
notes="$work/notes.txt"
: > "$results"
: > "$notes"
row() { printf '%-52s %10s %10s %10s\n' "$@" >> "$results"; }

# --- ours -------------------------------------------------------------------
say "building our route data from the extract"
"$build/bin/build_route_data" -o "$work/li.hrd" --osm "$pbf" > "$work/build.log"
say "timing our router"
# ours_rows LABEL OUTPUT: rows from route_bench's single-query times.
ours_rows() {
  sed -n 's/^route_bench: per query \([^:]*\): mean \([^ ]*\) p50 \([^ ]*\) p95 \([^ ]*\) ms.*/\1 \2 \3 \4/p' "$2" |
    while read -r name mean p50 p95; do
      row "$1, $name" "$mean" "$p50" "$p95"
    done
}
# The single-query times are what the table shows; listing the benchmarks
# instead of running them keeps the run short.
taskset -c "$cpu" "$build/bin/route_bench" "$work/li.hrd" "$pairs" --benchmark_list_tests=true \
  > "$work/ours.txt" 2> "$work/ours.log"
grep '^route_bench' "$work/ours.txt" >&2 || true
ours_rows "ours, snapped ends" "$work/ours.txt"

# percentiles NAME FILE: a row of mean, p50 and p95 of the milliseconds in FILE.
percentiles() {
  sort -g "$2" | awk -v name="$1" '
    { v[NR] = $1; s += $1 }
    END { if (NR == 0) exit
          printf "%-52s %10.3f %10.3f %10.3f\n", name, s / NR, v[int((NR - 1) * 0.5) + 1], v[int((NR - 1) * 0.95) + 1] }' \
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
osm_bz2="$data/peers/liechtenstein-2013-08-03.osm.bz2"
if [ -x "$pgbin/initdb" ] && command -v osm2pgrouting > /dev/null &&
   [ -f /usr/share/postgresql/15/extension/pgrouting.control ] && [ -f "$osm_bz2" ]; then
  say "starting a throw-away PostgreSQL on 127.0.0.1:$pg_port (unix socket in $work/pg/sock)"
  mkdir -p "$work/pg/sock"
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root: it runs as postgres in a folder of
    # its own, and the work folder lets it pass.
    chmod 755 "$work"
    chown -R postgres "$work/pg"
    as_pg=(runuser -u postgres --)
  fi
  "${as_pg[@]}" "$pgbin/initdb" -D "$work/pg/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 > "$work/pg/initdb.log"
  # Pinned like the other peers: the server's backends inherit the processor.
  taskset -c "$cpu" "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w start \
    -o "-c listen_addresses=127.0.0.1 -c port=$pg_port -c unix_socket_directories=$work/pg/sock -c fsync=off" > /dev/null
  pg_started=1
  export PGHOST="$work/pg/sock" PGPORT=$pg_port PGUSER=postgres
  createdb routing
  psql -q -d routing -c "CREATE EXTENSION postgis" -c "CREATE EXTENSION pgrouting"
  psql -qAt -d routing -c "SELECT 'compare-peers: pgRouting ' || pgr_version() || ', PostGIS ' || postgis_lib_version() || ', ' || version()" >&2
  bzip2 -dc "$osm_bz2" > "$work/li.osm"
  say "importing the extract with osm2pgrouting (car settings)"
  osm2pgrouting -f "$work/li.osm" -c /usr/share/osm2pgrouting/mapconfig_for_cars.xml -d routing \
    -U postgres -h 127.0.0.1 -p "$pg_port" --clean > "$work/pg/import.log" 2>&1
  psql -q -d routing <<'SQL'
-- One call per pair, each building its graph from the edges query (the
-- ordinary one-to-one use), timed inside the server.
CREATE FUNCTION time_pairs(edges_sql text, pairs_table text, bidirectional boolean)
RETURNS TABLE (q_id int, q_ms float8, q_cost float8) AS $$
DECLARE r record; t0 timestamptz; c float8;
BEGIN
  FOR r IN EXECUTE format('SELECT qid, src, tgt FROM %I ORDER BY qid', pairs_table) LOOP
    t0 := clock_timestamp();
    IF bidirectional THEN
      SELECT max(agg_cost) INTO c FROM pgr_bdDijkstra(edges_sql, r.src, r.tgt, true);
    ELSE
      SELECT max(agg_cost) INTO c FROM pgr_dijkstra(edges_sql, r.src, r.tgt, true);
    END IF;
    q_id := r.qid; q_ms := extract(epoch FROM clock_timestamp() - t0) * 1000.0; q_cost := c;
    RETURN NEXT;
  END LOOP;
END $$ LANGUAGE plpgsql;
CREATE TABLE pairs (qid int, src bigint, tgt bigint, src_osm bigint, tgt_osm bigint);
SQL
  cut -d, -f1-5 "$pairs" | tail -n +2 | psql -q -d routing -c "\\copy pairs FROM STDIN WITH (FORMAT csv)"
  # The pairs name the vertex ids of this import; a different import would
  # number them otherwise, which the OSM ids of both ends show.
  moved=$(psql -qAt -d routing -c "SELECT count(*) FROM pairs p
    LEFT JOIN ways_vertices_pgr s ON s.id = p.src LEFT JOIN ways_vertices_pgr t ON t.id = p.tgt
    WHERE s.osm_id IS DISTINCT FROM p.src_osm OR t.osm_id IS DISTINCT FROM p.tgt_osm")
  [ "$moved" = 0 ] || { say "$moved pairs name other vertices in this import; pgRouting figures left out"; exit 1; }
  peer_edges="SELECT gid AS id, source, target, cost_s AS cost, reverse_cost_s AS reverse_cost FROM ways"

  # pg_time NAME EDGES-SQL PAIRS-TABLE BIDIRECTIONAL: times one pass (after a
  # short warm-up) into the table NAME and adds its row.
  pg_time() {
    psql -q -d routing -c "SELECT count(*) FROM (SELECT * FROM time_pairs(\$\$$2\$\$, '$3', $4) LIMIT 20) w" > /dev/null
    psql -q -d routing -c "CREATE TABLE $1 AS SELECT * FROM time_pairs(\$\$$2\$\$, '$3', $4)"
    psql -qAt -d routing -c "SELECT q_ms FROM $1" > "$work/$1.ms"
  }
  say "timing pgr_dijkstra and pgr_bdDijkstra on osm2pgrouting's graph (one call per pair)"
  pg_time peer_dijkstra "$peer_edges" pairs false
  percentiles "pgr_dijkstra (in SQL, graph built per call)" "$work/peer_dijkstra.ms"
  pg_time peer_bd "$peer_edges" pairs true
  percentiles "pgr_bdDijkstra (in SQL, graph built per call)" "$work/peer_bd.ms"
  psql -qAt -d routing -F ' ' -c "SELECT count(*) FILTER (WHERE b.q_cost > d.q_cost + 1e-9),
      count(*), coalesce(round(max(b.q_cost - d.q_cost)::numeric, 1), 0),
      coalesce(round(max((b.q_cost - d.q_cost) / nullif(d.q_cost, 0) * 100)::numeric, 1), 0)
      FROM peer_dijkstra d JOIN peer_bd b USING (q_id)" |
    while read -r worse total most percent; do
      echo "pgr_bdDijkstra costs more than pgr_dijkstra on $worse of $total pairs (at most +$most s, +$percent %)" >> "$notes"
    done

  # ours_on_pg LABEL DATA EXPORT-OPTIONS...: our graph of DATA as a pgRouting
  # edge table; our node-to-node costs against pgr_dijkstra's on the same pairs.
  ours_on_pg() {
    local label=$1 hrd=$2 table
    shift 2
    table="our_${label}"
    "$build/bin/export_pgrouting" "$hrd" "$work/$table" "$@" >&2
    psql -q -d routing -c "CREATE TABLE ${table}_edges (id bigint, source bigint, target bigint, cost float8, reverse_cost float8)" \
      -c "CREATE TABLE ${table}_pairs (qid int, src bigint, tgt bigint, cost float8)"
    psql -q -d routing -c "\\copy ${table}_edges FROM '$work/$table/edges.csv' WITH (FORMAT csv)"
    psql -q -d routing -c "\\copy ${table}_pairs FROM '$work/$table/pairs.csv' WITH (FORMAT csv, HEADER)"
    psql -q -d routing -c "VACUUM ANALYZE ${table}_edges"
    say "timing ours and pgr_dijkstra on our $label graph, node to node, fastest"
    taskset -c "$cpu" "$build/bin/route_bench" "$hrd" "$work/$table/pairs.csv" --benchmark_list_tests=true \
      > "$work/$table.txt" 2> "$work/$table.log"
    grep '^route_bench' "$work/$table.txt" >&2 || true
    grep '^route_bench: fastest: .* differ from the file' "$work/$table.txt" | sed "s/^route_bench: /ours on $label: /" >> "$notes" || true
    ours_rows "ours on our $label graph" "$work/$table.txt"
    pg_time "${table}_dijkstra" "SELECT id, source, target, cost, reverse_cost FROM ${table}_edges" "${table}_pairs" false
    percentiles "pgr_dijkstra on our $label graph, fastest" "$work/${table}_dijkstra.ms"
    psql -qAt -d routing -F ' ' -c "SELECT count(*) FILTER (WHERE d.q_cost = p.cost), count(*),
        (SELECT count(*) FROM ${table}_edges)
        FROM ${table}_pairs p JOIN ${table}_dijkstra d ON d.q_id = p.qid" |
      while read -r equal total edges; do
        echo "pgr_dijkstra on our $label graph ($edges edges): cost equal to ours on $equal of $total pairs" >> "$notes"
      done
  }
  ours_on_pg liechtenstein "$work/li.hrd" --near-pairs "$pairs"
  if [ -n "$demo" ]; then
    ours_on_pg demo "$demo" --city-pairs "${DEMO_PAIRS:-200}"
  fi
else
  row "pgRouting: not installed, or no $(basename "$osm_bz2")" "-" "-" "-"
fi

printf '%-52s %10s %10s %10s\n' "per query, ms" "mean" "p50" "p95"
cat "$results"
[ ! -s "$notes" ] || { echo; cat "$notes"; }
