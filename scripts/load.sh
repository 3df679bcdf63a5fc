#!/usr/bin/env bash
# The load benchmark (make load): each of our daemons on the route data file
# under LOAD_CLIENTS concurrent clients (200) for LOAD_SECONDS (10), one
# table per server: requests, requests per second, latency percentiles,
# lost, failed and crossed answers, and the server process's peak memory
# (VmHWM) once its data is loaded and after the load.
#
#   scripts/load.sh [BUILD]
#   LOAD_DATA=...     the route data file (default BUILD/data/demo.hrd, which
#                     make demo builds)
#   LOAD_PORT=...     the first of four ports (18281)
#   LOAD_REQUESTS=... distinct requests drawn from the data per server (200)
#
# Then the program's one client plans trips at routed alone, and again
# beside LOAD_SLOW (300) slow connections from 127.0.0.2 up, each sending a
# byte a second of a request that never ends.
#
# routed and searchd are asked directly; brokerd hands out a signed ticket
# for every exchange and the trip is then routed at the route server the
# ticket names (the client checks the ticket's signature). The daemons run
# with their default pool of threads and connection caps (section DAEMON) and
# write their exchange lines to standard error, kept in a file, as the demo
# runs them.
#
# The map key service (kxmapgend) and image service (kxmapgen), CGI
# programs, run under lighttpd as in the demo, with the SQLite key store,
# the background geography and the roads of the route data. Key clients
# post forms of 8 map texts each; image clients fetch maps around the data's
# towns as the program's map requests make their URLs. Their tables show
# lighttpd's peak memory; that of one key service process (GNU time) is
# printed below.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
bin="$build/bin"
data=${LOAD_DATA:-$build/data/demo.hrd}
seconds=${LOAD_SECONDS:-10}
clients=${LOAD_CLIENTS:-200}
requests=${LOAD_REQUESTS:-200}
slow=${LOAD_SLOW:-300}
port=${LOAD_PORT:-18281}
routed_port=$port searchd_port=$((port + 1)) broker_port=$((port + 2)) web_port=$((port + 3))
say() { echo "load: $*"; }
# shellcheck source=lighttpd-conf.sh
source "$top/scripts/lighttpd-conf.sh"
# shellcheck source=run-folder.sh
source "$top/scripts/run-folder.sh"

for program in routed searchd brokerd load_client; do
  [ -x "$bin/$program" ] || { say "$bin/$program is not built"; exit 1; }
done
if [ ! -s "$data" ]; then
  say "no route data at $data: run make demo once (it builds it) or set LOAD_DATA"
  exit 1
fi

make_run_folder

umask 077
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/ticket.secret"
umask 022
cat > "$work/routed.ini" <<INI
[DAEMON]
Port = $routed_port
[ROUTE]
DataFile = $data
[TICKETS]
TicketSecretFile = $work/ticket.secret
INI
cat > "$work/searchd.ini" <<INI
[DAEMON]
Port = $searchd_port
[SEARCH]
DataFile = $data
INI
cat > "$work/brokerd.ini" <<INI
[BROKER]
Pool1 = ROUTE_POOL
[ROUTE_POOL]
BrokerPort = $broker_port
Backend1 = 127.0.0.1:$routed_port
[TICKETS]
TicketSecretFile = $work/ticket.secret
INI

# wait_port PORT NAME: waits up to 60 s (a large data file loads slowly).
wait_port() {
  listening "$1" 60 || { say "$2 did not start on port $1"; exit 1; }
}
start() {  # NAME
  "$bin/$1" --config "$work/$1.ini" 2>> "$work/$1.err" &
  pids+=($!)
  eval "${1}_pid=$!"
}
start routed
start searchd
start brokerd
wait_port "$routed_port" routed
wait_port "$searchd_port" searchd
wait_port "$broker_port" brokerd

say "$clients clients for $seconds s per server on $(basename "$data"), $(nproc) cores"
failed=0
run() {  # NAME KIND PORT PID [more]
  local name=$1 kind=$2 at=$3 pid=$4
  shift 4
  "$bin/load_client" --kind "$kind" --port "$at" --pid "$pid" --data "$data" --clients "$clients" \
    --seconds "$seconds" --requests "$requests" --name "$name (pid $pid)" "$@" || failed=1
  echo
}
run routed route "$routed_port" "$routed_pid"
run searchd search "$searchd_port" "$searchd_pid"
run brokerd broker "$broker_port" "$brokerd_pid" --secret "$work/ticket.secret"
say "the program's one client at routed, alone and beside $slow slow connections"
run "routed, one client" route "$routed_port" "$routed_pid" --clients 1
run "routed, one client beside $slow slow connections" route "$routed_port" "$routed_pid" --clients 1 --slow "$slow"
say "routed's peak memory after its own and the broker's run: $(awk '/VmHWM/ {print int(($2 + 512) / 1024) " MiB"}' "/proc/$routed_pid/status")"
echo

if [ -x "$bin/kxmapgend" ] && lighttpd=$(lighttpd_program 2> /dev/null); then
  mkdir -p "$work/cgi-bin" "$work/mapgen" "$work/log" "$work/htdocs"
  cp "$bin/kxmapgend" "$work/cgi-bin/"
  [ -x "$bin/kxmapgen" ] && cp "$bin/kxmapgen" "$work/cgi-bin/"
  # The image service draws the demo's background geography when prepared
  # (make demo) and the roads of the route data, as in the demo.
  background_line="" road_line=""
  # A copy in the run's folder, which lighttpd's user nobody can enter when
  # run as root (the build may lie in root's home).
  if [ -s "$build/mapgen/background.hmg" ]; then
    cp "$build/mapgen/background.hmg" "$work/mapgen/"
    background_line="BackgroundFile = $work/mapgen/background.hmg"
  fi
  if [ -x "$bin/mapgen_roadprep" ] && "$bin/mapgen_roadprep" "$data" "$work/mapgen/roads.hmr" > /dev/null; then
    road_line="RoadFile = $work/mapgen/roads.hmr"
  fi
  cat > "$work/cgi-bin/kxmapgen.ini" <<INI
[GENERAL]
ErrorFile = $work/log/mapgen.log
[MAPGEN]
KeyStore = sqlite
KeyDatabase = $work/mapgen/mapkeys.sqlite
$background_line
$road_line
MapGenPath = http://127.0.0.1:$web_port/cgi-bin/kxmapgen
INI
  write_lighttpd_conf "$work/lighttpd.conf" "$web_port" "$work/htdocs" "$work/log/lighttpd-error.log" \
    /cgi-bin/ "$work/cgi-bin/" /kxmapgend "$work/cgi-bin/kxmapgend"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chown -R nobody:nogroup "$work/log" "$work/mapgen"
  fi
  "$lighttpd" -D -f "$work/lighttpd.conf" &
  pids+=($!)
  lighttpd_pid=$!
  wait_port "$web_port" lighttpd
  run "kxmapgend under lighttpd" key "$web_port" "$lighttpd_pid" --url "http://127.0.0.1:$web_port/kxmapgend"
  if [ -x /usr/bin/time ]; then
    form="KXMapKeyRequest1=KXMap:415000,-859000,,,,,,,5,400,300,;KXClientID:0"
    # In a folder of its own, so that the served key store stays the web
    # server user's alone.
    mkdir -p "$work/once"
    printf '[MAPGEN]\nKeyStore = sqlite\nKeyDatabase = %s\n' "$work/once/keys.sqlite" > "$work/once/kxmapgen.ini"
    kb=$(cd "$work/once" && REQUEST_METHOD=POST CONTENT_LENGTH=${#form} \
      /usr/bin/time -f %M "$bin/kxmapgend" <<< "$form" 2>&1 > /dev/null | tail -1)
    say "one kxmapgend process: peak memory $kb KiB"
  fi
  echo
  if [ -x "$work/cgi-bin/kxmapgen" ]; then
    run "kxmapgen under lighttpd" image "$web_port" "$lighttpd_pid" --data "$data" \
      --url "http://127.0.0.1:$web_port/cgi-bin/kxmapgen" --first-target "$work/first-map"
    if [ -x /usr/bin/time ] && [ -s "$work/first-map" ]; then
      target=$(cat "$work/first-map")
      kb=$(cd "$work/cgi-bin" && REQUEST_METHOD=GET QUERY_STRING="${target#*\?}" \
        /usr/bin/time -f %M ./kxmapgen 2>&1 > "$work/first-map.out" < /dev/null | tail -1)
      if grep -q "PNG" "$work/first-map.out"; then
        say "one kxmapgen process drawing its map: peak memory $kb KiB"
      else
        say "one kxmapgen process did not draw its map: $(head -c 200 "$work/first-map.out")"
      fi
    fi
    echo
  fi
else
  say "kxmapgend or lighttpd missing: no key service table"
fi
exit $failed
