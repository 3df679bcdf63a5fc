#!/usr/bin/env bash
# Starts the demo on 127.0.0.1: the route data built once, our broker, route
# and search daemons, the map key and image services and lighttpd with the
# program at /cgi-bin/hodomex. Each server starts only when its program was
# built; the site works (with the message that no route could be found) even
# without them. Ctrl-C stops everything this script started.
#
#   scripts/demo.sh [BUILD]
#
# Ports (all on 127.0.0.1): PORT (8080) for the web server; ROUTE_BROKER_PORT,
# SEARCH_BROKER_PORT, ROUTED_PORT and SEARCHD_PORT default to PORT+1 to
# PORT+4. DEMO_DATA names the route data file to use instead of building one.
# DEMO_READY_FILE: a file written once everything answers (for test runners).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
bin="$build/bin"
port=${PORT:-8080}
route_broker_port=${ROUTE_BROKER_PORT:-$((port + 1))}
search_broker_port=${SEARCH_BROKER_PORT:-$((port + 2))}
routed_port=${ROUTED_PORT:-$((port + 3))}
searchd_port=${SEARCHD_PORT:-$((port + 4))}
run="$build/demo/$port"
say() { echo "demo: $*"; }
# shellcheck source=scripts/lighttpd-conf.sh
source "$top/scripts/lighttpd-conf.sh"
# shellcheck source=scripts/run-folder.sh
source "$top/scripts/run-folder.sh"

# --- Route data: built once, again only when the build tool changed. ------
# Only the route server makes the data worth its build time; the search
# server serves the POIs of the same file along routes.
data_file=${DEMO_DATA:-$build/data/demo.hrd}
if [ -z "${DEMO_DATA:-}" ] && [ -x "$bin/build_route_data" ] && [ -x "$bin/routed" ]; then
  if [ ! -s "$data_file" ] || [ "$bin/build_route_data" -nt "$data_file" ]; then
    say "fetching the data sources (cached after the first run)"
    sources=$(bash "$top/scripts/fetch-data.sh" | tail -1)
    say "building the route data into $data_file"
    mkdir -p "$(dirname "$data_file")"
    osm=()
    for extract in "$sources"/*.osm.pbf "$sources"/*.osm.bz2; do
      [ -f "$extract" ] && osm+=(--osm "$extract")
    done
    "$bin/build_route_data" -o "$data_file.part" "${osm[@]}" \
      --id-json "$sources/intro_graph.json" --postal-codes "$sources/US.txt" \
      --cities "$sources/cities.pbf" --airports "$sources/airports.csv"
    mv "$data_file.part" "$data_file"
  else
    say "route data $data_file is up to date"
  fi
fi
have_data=0
[ -s "$data_file" ] && have_data=1

# Background geography of the map images, prepared once.
if [ -x "$bin/mapgen_geoprep" ] && [ -x "$bin/kxmapgen" ]; then
  bash "$top/scripts/prepare-geography.sh" "$build" || true
fi

# --- This run's folder: programs and their generated settings. -----------
say "preparing $run"
rm -rf "$run"
mkdir -p "$run/cgi-bin" "$run/mapgen" "$run/log"
cp "$bin/hodomex" "$run/cgi-bin/hodomex"
sed -e "s|@SITE_DIR@|$top/site|g" -e "s|@RUN_DIR@|$run|g" -e "s|@PORT@|$port|g" \
  -e "s|@ROUTE_BROKER_PORT@|$route_broker_port|g" -e "s|@SEARCH_BROKER_PORT@|$search_broker_port|g" \
  "$top/site/kxhodomex.ini.in" > "$run/cgi-bin/kxhodomex.ini"

# The broker signs tickets with a secret made for this run only.
umask 077
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$run/ticket.secret"
umask 022
tickets="[TICKETS]
TicketSecretFile = $run/ticket.secret
RequireTicket = 1"

cat > "$run/brokerd.ini" <<INI
[GENERAL]
ErrorFile = $run/log/brokerd.log
[DAEMON]
ListenAddress = 127.0.0.1
[BROKER]
Pool1 = ROUTE_POOL
Pool2 = SEARCH_POOL
[ROUTE_POOL]
BrokerPort = $route_broker_port
Backend1 = 127.0.0.1:$routed_port
[SEARCH_POOL]
BrokerPort = $search_broker_port
Backend1 = 127.0.0.1:$searchd_port
$tickets
INI

cat > "$run/routed.ini" <<INI
[GENERAL]
ErrorFile = $run/log/routed.log
[DAEMON]
ListenAddress = 127.0.0.1
Port = $routed_port
[ROUTE]
DataFile = $data_file
[POI_ROUTING]
Category1 = fuel
Category2 = lodging
Category3 = dining
Category4 = cafe
Category7 = pharmacy
Category8 = hospital
Category11 = airport
$tickets
INI

cat > "$run/searchd.ini" <<INI
[GENERAL]
ErrorFile = $run/log/searchd.log
[DAEMON]
ListenAddress = 127.0.0.1
Port = $searchd_port
[SEARCH]
DataFile = $data_file
$tickets
INI

# The map services are CGI programs too, beside the program: the key
# service at /kxmapgend and the image service at /cgi-bin/kxmapgen. They read
# kxmapgen.ini from their folder and keep their keys in an SQLite file.
have_mapgen=0
if [ -x "$bin/kxmapgend" ] && [ -x "$bin/kxmapgen" ]; then
  cp "$bin/kxmapgend" "$bin/kxmapgen" "$run/cgi-bin/"
  if [ ! -f "$build/mapgen/background.hmg" ]; then
    say "no background geography; maps show routes and icons on water"
  fi
  # The roads of the route data, prepared for the image service.
  road_line=""
  if [ $have_data -eq 1 ] && [ -x "$bin/mapgen_roadprep" ] &&
     "$bin/mapgen_roadprep" "$data_file" "$run/mapgen/roads.hmr" > /dev/null; then
    road_line="RoadFile = $run/mapgen/roads.hmr"
  else
    say "no route data for the maps; they show no roads"
  fi
  cat > "$run/cgi-bin/kxmapgen.ini" <<INI
[GENERAL]
ErrorFile = $run/log/mapgen.log
[MAPGEN]
KeyStore = sqlite
KeyDatabase = $run/mapgen/mapkeys.sqlite
BackgroundFile = $build/mapgen/background.hmg
$road_line
MapGenPath = http://127.0.0.1:$port/cgi-bin/kxmapgen
INI
  have_mapgen=1
fi

cgi_aliases=(/cgi-bin/ "$run/cgi-bin/")
[ $have_mapgen -eq 0 ] || cgi_aliases+=(/kxmapgend "$run/cgi-bin/kxmapgend")
write_lighttpd_conf "$run/lighttpd.conf" "$port" "$top/site/htdocs" "$run/log/lighttpd-error.log" "${cgi_aliases[@]}"
if [ "$(id -u)" -eq 0 ]; then
  # lighttpd runs the CGI programs as nobody: they write only their logs
  # and the map key store.
  chown -R nobody:nogroup "$run/log" "$run/mapgen"
fi

# --- Start everything; Ctrl-C (or any exit) stops what was started. -------
pids=()
stop() {
  trap - INT TERM EXIT
  echo
  say "stopping"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "${DEMO_READY_FILE:-}" ] || rm -f "$DEMO_READY_FILE"
}
trap stop INT TERM EXIT

# wait_port PORT NAME: waits up to 10 s for a listener on 127.0.0.1:PORT.
wait_port() {
  listening "$1" 10 || { say "$2 did not start on port $1; see $run/log"; return 1; }
}

start_daemon() {  # NAME INI PORT
  local name=$1 ini=$2 daemon_port=$3
  if [ ! -x "$bin/$name" ]; then
    say "$name is not built yet; trips get no answer from it"
    return 0
  fi
  if [ $have_data -eq 0 ]; then
    say "no route data; $name not started"
    return 0
  fi
  "$bin/$name" --config "$ini" 2>> "$run/log/$name.out" &
  pids+=($!)
  wait_port "$daemon_port" "$name" || true
}

start_daemon routed "$run/routed.ini" "$routed_port"
start_daemon searchd "$run/searchd.ini" "$searchd_port"
if [ -x "$bin/brokerd" ]; then
  "$bin/brokerd" --config "$run/brokerd.ini" 2>> "$run/log/brokerd.out" &
  pids+=($!)
  wait_port "$route_broker_port" brokerd
else
  say "brokerd is not built yet"
fi

lighttpd -D -f "$run/lighttpd.conf" &
pids+=($!)
wait_port "$port" lighttpd

say "the trip planner is at http://127.0.0.1:$port/"
say "logs in $run/log; press Ctrl-C to stop"
[ -z "${DEMO_READY_FILE:-}" ] || echo "http://127.0.0.1:$port/" > "$DEMO_READY_FILE"
wait
