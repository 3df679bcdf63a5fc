#!/usr/bin/env bash
# pgr_dijkstra on exactly our graph: export_pgrouting writes the road graph
# of a route data file as a pgRouting edge table with PAIRS random node
# pairs and our optimal costs (checked against the hierarchy), a throw-away
# PostgreSQL (unix socket only, in a scratch folder) times pgr_dijkstra on
# each pair inside the server, its costs must equal ours, and route_bench
# times our plain Dijkstra and hierarchy on the same pairs.
#
#   scripts/pg-dijkstra.sh BUILD DATA [PAIRS]     (PAIRS: 10)
#
# pgRouting's Debian packages (scripts/bench-packages.txt) are installed
# when missing, unless BENCH_INSTALL=0. Prints the figures as lines
# "pg_dijkstra: ..." and route_bench's "route_bench: per query ..." lines.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: pg-dijkstra.sh BUILD DATA [PAIRS]}" && pwd)
data=${2:?usage: pg-dijkstra.sh BUILD DATA [PAIRS]}
pairs=${3:-10}
pgbin=/usr/lib/postgresql/15/bin
say() { echo "pg_dijkstra: $*"; }
if [ ! -f /usr/share/postgresql/15/extension/pgrouting.control ] && [ "${BENCH_INSTALL:-1}" = 1 ]; then
  bash "$top/scripts/install-deps.sh" "$top/scripts/bench-packages.txt" >&2
fi
[ -x "$pgbin/initdb" ] && [ -f /usr/share/postgresql/15/extension/pgrouting.control ] ||
  { say "pgRouting is not installed"; exit 1; }

work=$(mktemp -d)
as_pg=()
started=0
cleanup() {
  if [ "$started" = 1 ]; then "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -m fast -w stop > /dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/export_pgrouting" "$data" "$work/our" --random-pairs "$pairs" >&2
mkdir -p "$work/pg/sock"
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root: it runs as postgres.
  chmod 755 "$work"
  chown -R postgres "$work/pg"
  chmod -R a+r "$work/our"
  as_pg=(runuser -u postgres --)
fi
"${as_pg[@]}" "$pgbin/initdb" -D "$work/pg/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 > "$work/initdb.log"
# No TCP listener at all: the socket in the scratch folder is the only way in.
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w start \
  -o "-c listen_addresses='' -c unix_socket_directories=$work/pg/sock -c fsync=off" > /dev/null
started=1
export PGHOST="$work/pg/sock" PGUSER=postgres
createdb routing
psql -q -d routing -c "CREATE EXTENSION pgrouting CASCADE" > /dev/null
psql -q -d routing <<SQL
CREATE TABLE edges (id bigint, source bigint, target bigint, cost float8, reverse_cost float8);
CREATE TABLE pairs (qid int, src bigint, tgt bigint, cost float8);
\copy edges FROM '$work/our/edges.csv' WITH (FORMAT csv)
\copy pairs FROM '$work/our/pairs.csv' WITH (FORMAT csv, HEADER)
VACUUM ANALYZE edges;
-- One call per pair, each building its graph from the edges query (the
-- ordinary one-to-one use), timed inside the server.
CREATE TABLE timed AS SELECT 0 AS qid, 0.0::float8 AS ms, 0.0::float8 AS cost LIMIT 0;
DO \$\$
DECLARE r record; t0 timestamptz; c float8;
BEGIN
  FOR r IN SELECT qid, src, tgt FROM pairs ORDER BY qid LOOP
    t0 := clock_timestamp();
    SELECT max(agg_cost) INTO c FROM pgr_dijkstra('SELECT id, source, target, cost, reverse_cost FROM edges', r.src, r.tgt, true);
    INSERT INTO timed VALUES (r.qid, extract(epoch FROM clock_timestamp() - t0) * 1000.0, c);
  END LOOP;
END \$\$;
SQL
psql -qAt -d routing -F ' ' -c "SELECT count(*), round(avg(t.ms)::numeric, 1),
    round((percentile_cont(0.5) WITHIN GROUP (ORDER BY t.ms))::numeric, 1),
    count(*) FILTER (WHERE t.cost = p.cost), (SELECT count(*) FROM edges), (SELECT pgr_version())
    FROM timed t JOIN pairs p USING (qid)" |
  while read -r total mean median equal edges version; do
    say "pgr_dijkstra (pgRouting $version) on our graph of $edges edges: mean $mean ms, p50 $median ms a pair over $total pairs; cost equal to ours on $equal of $total"
  done
"$build/bin/route_bench" "$data" "$work/our/pairs.csv" --benchmark_list_tests=true 2>/dev/null | grep '^route_bench: ' || true
