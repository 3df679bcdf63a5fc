#!/usr/bin/env bash
# The route servers on one route data file, as a site runs them: routed and
# searchd started on it (each maps the file: their pages of it are one copy,
# the page cache's), the time until each answers on its port (twice: the
# second start, a restart, finds the file's pages in the page cache), then
# SERVE_REQUESTS distinct trips between random nodes asked of routed
# (each alone, then by SERVE_CLIENTS clients for SERVE_SECONDS) and POI
# searches asked of searchd, and the memory of each server after them
# (bench/server_memory: resident and proportional set size, private pages
# also per graph node). Then the query times in process
# (bench/query_percentiles: the hierarchy searches, checked against plain
# Dijkstra, and whole trips).
#
#   scripts/serve-bench.sh [BUILD] DATA
#   SERVE_PORT=...      the first of two ports (18391)
#   SERVE_REQUESTS=...  distinct trips asked of routed (10000)
#   SERVE_CLIENTS=...   concurrent clients (8)
#   SERVE_SECONDS=...   seconds of concurrent load (10)
#   SERVE_PAIRS=...     random node pairs timed in process (2000)
#   SERVE_CHECK=...     of them checked against plain Dijkstra (20)
#
# Every figure is a line starting with "serve_bench:", "server_memory:" or
# "query_percentiles:", for the scale table of make bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 2 ]; then build=$(cd "$1" && pwd); shift; else build="$top/build"; fi
data=${1:?usage: scripts/serve-bench.sh [BUILD] DATA}
data=$(cd "$(dirname "$data")" && pwd)/$(basename "$data")
bin="$build/bin"
port=${SERVE_PORT:-18391}
routed_port=$port searchd_port=$((port + 1))
requests=${SERVE_REQUESTS:-10000}
clients=${SERVE_CLIENTS:-8}
seconds=${SERVE_SECONDS:-10}
say() { echo "serve_bench: $*"; }
# shellcheck source=run-folder.sh
source "$top/scripts/run-folder.sh"
started_ms=0

for program in routed searchd load_client server_memory query_percentiles; do
  [ -x "$bin/$program" ] || { say "$bin/$program is not built"; exit 1; }
done
[ -s "$data" ] || { say "no route data at $data"; exit 1; }

make_run_folder
cat > "$work/routed.ini" <<INI
[DAEMON]
Port = $routed_port
[ROUTE]
DataFile = $data
INI
cat > "$work/searchd.ini" <<INI
[DAEMON]
Port = $searchd_port
[SEARCH]
DataFile = $data
INI

# start NAME PORT: starts the server; started_ms is the time until it
# accepts a connection.
start() {
  local started now
  started=$(date +%s%N)
  "$bin/$1" --config "$work/$1.ini" > /dev/null 2>> "$work/$1.err" &
  pids+=($!)
  eval "${1}_pid=$!"
  # A listening socket is looked for rather than connected to: a connection
  # to a port of the ephemeral range that nothing listens on yet can meet
  # itself, and then hold the port.
  until [ -n "$(ss -Hltn "sport = :$2")" ]; do
    kill -0 "$!" 2>/dev/null || { say "$1 did not start on port $2"; cat "$work/$1.err"; exit 1; }
    [ $(($(date +%s%N) - started)) -lt 120000000000 ] || { say "$1 did not start within 120 s"; exit 1; }
    sleep 0.01
  done
  now=$(date +%s%N)
  started_ms=$(((now - started) / 1000000))
}
stop() {  # NAME
  local pid
  eval "pid=\$${1}_pid"
  kill "$pid" && wait "$pid" 2>/dev/null || true
}

say "$(basename "$data"), $(du -m "$data" | cut -f1) MB, on $(nproc) cores"
start routed "$routed_port"
first=$started_ms
stop routed
start routed "$routed_port"
say "routed answers $first ms after its start, $started_ms ms after a restart"
start searchd "$searchd_port"
say "searchd answers $started_ms ms after its start"
"$bin/server_memory" --data "$data" "$routed_pid" "$searchd_pid" | sed 's/^server_memory:/server_memory: started:/'

"$bin/load_client" --kind route --port "$routed_port" --pid "$routed_pid" --data "$data" --clients "$clients" \
  --seconds "$seconds" --requests "$requests" --trips positions --name "routed (pid $routed_pid)" \
  > "$work/route-load.txt" ||
  say "routed's load run failed"
sed 's/^/serve_bench: /' "$work/route-load.txt"
"$bin/load_client" --kind search --port "$searchd_port" --pid "$searchd_pid" --data "$data" --clients "$clients" \
  --seconds "$seconds" --requests 1000 --name "searchd (pid $searchd_pid)" > "$work/search-load.txt" 2>&1 ||
  say "searchd's load run failed (a data set without POIs has no searches to ask)"
sed 's/^/serve_bench: /' "$work/search-load.txt"
"$bin/server_memory" --data "$data" "$routed_pid" "$searchd_pid" | sed 's/^server_memory:/server_memory: after load:/'
stop routed
stop searchd

"$bin/query_percentiles" "$data" --pairs "${SERVE_PAIRS:-2000}" --check "${SERVE_CHECK:-20}"
