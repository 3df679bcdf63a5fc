#!/usr/bin/env bash
# Starts the demo on 127.0.0.1: the route data built once, our broker, route
# and search daemons, the map key and image services and a web server with
# the program at /cgi-bin/hodomex. Each server starts only when its program
# was built. The address is printed once every part that was started answers; a
# part that does not start stops the demo with a line that names it and its
# log. Ctrl-C stops everything this script started.
#
#   scripts/demo.sh [BUILD]
#
# Ports (all on 127.0.0.1): PORT (8080) for the web server; ROUTE_BROKER_PORT,
# SEARCH_BROKER_PORT, ROUTED_PORT and SEARCHD_PORT default to PORT+1 to
# PORT+4. A port in use refuses the start before anything is changed.
# DEMO_DATA names the route data file to use instead of building one;
# DEMO_COUNTRY the two-letter country sent for ends typed without one (the
# site's DefaultCountry; US unless given), for a data set of another country.
# DEMO_READY_FILE: a file written once everything answers (for test runners).
#
# The web server: DEMO_WEB=lighttpd (the default; make demo WEB=...) or
# nginx. lighttpd runs the programs as FastCGI responders, DEMO_RESPONDERS
# (4) processes of each that answer one request after another, and starts
# another when one exits; DEMO_CGI=1 (make demo CGI=1) has it start a
# process per request instead, as CGI. nginx has no CGI: our responder_pool
# runs the responders on Unix sockets in the run's folder, and nginx passes
# the programs' URLs to them. A program not built as a responder is served
# as CGI by lighttpd, and refused by nginx.
#
# Each run's programs, settings and logs are in BUILD/demo/PORT, made afresh
# by the next run on that port. As root, the web server and the programs run
# as nobody, who often cannot enter the clone (one in root's home, say): the
# run's folder is then a new folder under ${TMPDIR:-/tmp} that holds all
# they read and write, the site's pages included, and BUILD/demo/PORT points
# to it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
bin="$build/bin"
port=${PORT:-8080}
route_broker_port=${ROUTE_BROKER_PORT:-$((port + 1))}
search_broker_port=${SEARCH_BROKER_PORT:-$((port + 2))}
routed_port=${ROUTED_PORT:-$((port + 3))}
searchd_port=${SEARCHD_PORT:-$((port + 4))}
# How long a server may take to load its data and listen.
part_seconds=60
say() { echo "demo: $*"; }
die() { echo "demo: $*" >&2; exit 1; }
# shellcheck source=scripts/lighttpd-conf.sh
source "$top/scripts/lighttpd-conf.sh"
# shellcheck source=scripts/nginx-conf.sh
source "$top/scripts/nginx-conf.sh"
# shellcheck source=scripts/run-folder.sh
source "$top/scripts/run-folder.sh"
# shellcheck source=scripts/broker-ini.sh
source "$top/scripts/broker-ini.sh"

web=${DEMO_WEB:-lighttpd}
as_cgi=${DEMO_CGI:-0}
fastcgi_processes=${DEMO_RESPONDERS:-4}
[[ $fastcgi_processes =~ ^[1-9][0-9]?$ ]] || die "DEMO_RESPONDERS is $fastcgi_processes, not a count from 1 to 99"
case $as_cgi in
  0 | "") as_cgi=0 ;;
  1) ;;
  *) die "DEMO_CGI is $as_cgi; 1 serves the programs as CGI, 0 (the default) as FastCGI responders" ;;
esac
case $web in
  lighttpd)
    lighttpd=$(lighttpd_program) || die "lighttpd is not installed (Debian package lighttpd; make deps installs it)" ;;
  nginx)
    [ "$as_cgi" -eq 0 ] || die "nginx runs no CGI programs; with WEB=nginx the programs are served as FastCGI responders only"
    nginx=$(nginx_program) || die "nginx is not installed (Debian package nginx; make deps installs it)"
    [ -x "$bin/responder_pool" ] || die "$bin/responder_pool is not built; nginx needs it to run the responders" ;;
  *) die "DEMO_WEB is $web; the demo runs lighttpd (the default) or nginx" ;;
esac
command -v curl > /dev/null || die "curl is not installed (Debian package curl; make deps installs it)"

# --- The ports: all free, or nothing is touched. --------------------------
ports=("$port" "$route_broker_port" "$search_broker_port" "$routed_port" "$searchd_port")
port_users=("$web" "brokerd (route pool)" "brokerd (search pool)" routed searchd)
for p in "${ports[@]}"; do
  [[ $p =~ ^[0-9]+$ ]] && [ "$p" -ge 1 ] && [ "$p" -le 65535 ] || die "'$p' is not a port number"
done
[ -z "$(printf '%s\n' "${ports[@]}" | sort | uniq -d)" ] || die "the five ports must differ: ${ports[*]}"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

refuse_busy_ports() {
  local i busy=()
  for i in "${!ports[@]}"; do
    if port_in_use "${ports[$i]}"; then busy+=("${ports[$i]} (for ${port_users[$i]})"); fi
  done
  [ ${#busy[@]} -eq 0 ] && return 0
  die "port in use on 127.0.0.1: ${busy[*]}; another demo or server runs there." \
    "Stop it, or pick free ports (PORT=9000 make demo). Nothing was started or changed."
}

refuse_busy_ports
# The lock stays held while this run, or any process it started, lives: a
# second run on the same port (one that has not opened its ports yet, say)
# waits for nothing and touches nothing.
mkdir -p "$build/demo"
exec {run_lock}> "$build/demo/$port.lock"
flock -n "$run_lock" ||
  die "another demo of this build is starting or running on port $port; its folder $build/demo/$port is left as it is"

# --- Route data: built once, again when the build tool or the sources ------
# changed. Only the route server makes the data worth its build time; the
# search server serves the POIs of the same file along routes.
extracts=(liechtenstein-2013-08-03.osm.pbf overpass-download.osm.bz2)
gazetteer=(intro_graph.json US.txt cities.pbf airports.csv)
# The recorded sums of the sources that the demo data is built from.
sources_stamp() {
  local name
  for name in "${extracts[@]}" "${gazetteer[@]}"; do
    awk -v n="$name" '$2 == n' "$top/scripts/data-sums.txt"
  done
}

build_demo_data() {
  local stamp sources started=$SECONDS
  stamp=$(sources_stamp)
  mkdir -p "$(dirname "$data_file")"
  exec {data_lock}> "$data_file.lock"
  if ! flock -n "$data_lock"; then
    say "waiting for another run that builds $data_file"
    flock "$data_lock"
  fi
  if [ -s "$data_file" ] && [ ! "$bin/build_route_data" -nt "$data_file" ] &&
     [ "$(cat "$data_file.sources" 2>/dev/null)" = "$stamp" ]; then
    say "route data $data_file is up to date"
  else
    say "fetching the data sources (cached after the first run)"
    sources=$(bash "$top/scripts/fetch-data.sh") || die "fetching the data sources failed (see above)"
    say "building the route data into $data_file"
    local osm=() extract
    for extract in "${extracts[@]}"; do osm+=(--osm "$sources/$extract"); done
    "$bin/build_route_data" -o "$data_file.part" "${osm[@]}" \
      --id-json "$sources/intro_graph.json" --postal-codes "$sources/US.txt" \
      --cities "$sources/cities.pbf" --airports "$sources/airports.csv" --land "$land" --borders "$borders" ||
      die "building the route data failed (see above)"
    mv "$data_file.part" "$data_file"
    echo "$stamp" > "$data_file.sources"
    say "route data ready in $((SECONDS - started)) s"
  fi
  exec {data_lock}>&-
}

data_file=${DEMO_DATA:-$build/data/demo.hrd}
# Natural Earth's 10m land and land borders (Debian's libmagics++-data): the
# generated roads keep off open water and out of Canada and Mexico.
land=${LAND_SHP:-/usr/share/magics/10m/ne_10m_land.shp}
borders=${BORDERS_SHP:-/usr/share/magics/10m/ne_10m_admin_0_boundary_lines_land.shp}
default_country=${DEMO_COUNTRY:-US}
case $default_country in
  [A-Za-z][A-Za-z]) ;;
  *) die "DEMO_COUNTRY is $default_country, not a two-letter country code" ;;
esac
if [ -n "${DEMO_DATA:-}" ]; then
  [ -s "$DEMO_DATA" ] || die "DEMO_DATA names $DEMO_DATA, which is missing or empty"
elif [ -x "$bin/build_route_data" ] && [ -x "$bin/routed" ]; then
  build_demo_data
fi
have_data=0
[ -s "$data_file" ] && have_data=1

# Background geography of the map images, prepared once.
if [ -x "$bin/mapgen_geoprep" ] && [ -x "$bin/kxmapgen" ]; then
  bash "$top/scripts/prepare-geography.sh" "$build" ||
    say "the map background could not be prepared (see above); maps show routes and icons on water"
fi

# --- This run's folder: programs and their generated settings. -----------
# The previous run on this port is over (the lock and the free ports say
# so): its folder goes.
link="$build/demo/$port"
if [ -L "$link" ]; then
  previous=$(readlink "$link")
  case $(basename "$previous") in
    "hodomex-demo-$port".*) [ -d "$previous" ] && [ ! -L "$previous" ] && [ -O "$previous" ] && rm -rf "$previous" ;;
  esac
  rm -f "$link"
else
  rm -rf "$link"
fi
background="$build/mapgen/background.hmg"
if [ "$(id -u)" -eq 0 ]; then
  run=$(mktemp -d "${TMPDIR:-/tmp}/hodomex-demo-$port.XXXXXX")
  chmod 755 "$run"
  ln -s "$run" "$link"
  say "preparing $run ($link), readable by $web_user, whom $web runs as"
  site="$run/site"
  mkdir -p "$site" "$run/mapgen"
  cp -r "$top/site/pages" "$top/site/htdocs" "$site/"
  if [ -f "$background" ]; then
    cp "$background" "$run/mapgen/background.hmg"
    background="$run/mapgen/background.hmg"
  fi
else
  run=$link
  say "preparing $run"
  site="$top/site"
fi
mkdir -p "$run/cgi-bin" "$run/mapgen" "$run/log"
cp "$bin/hodomex" "$run/cgi-bin/hodomex"
sed -e "s|@SITE_DIR@|$site|g" -e "s|@RUN_DIR@|$run|g" -e "s|@PORT@|$port|g" \
  -e "s|@ROUTE_BROKER_PORT@|$route_broker_port|g" -e "s|@SEARCH_BROKER_PORT@|$search_broker_port|g" \
  -e "s|@DEFAULT_COUNTRY@|$default_country|g" \
  "$top/site/kxhodomex.ini.in" > "$run/cgi-bin/kxhodomex.ini"

# The broker signs tickets with a secret made for this run only.
umask 077
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$run/ticket.secret"
umask 022
tickets="[TICKETS]
TicketSecretFile = $run/ticket.secret
RequireTicket = 1"

write_broker_ini "$run" "$route_broker_port" "$routed_port" "$search_broker_port" "$searchd_port" "$tickets" \
  > "$run/brokerd.ini"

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
  if [ ! -f "$background" ]; then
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
BackgroundFile = $background
$road_line
MapGenPath = http://127.0.0.1:$port/cgi-bin/kxmapgen
; Bounds of one image's work; a map past one is refused. The trip pages ask
; for at most 600 x 400 pixels, about a hundred route points and a few dozen
; POIs; a link's map page draws every point of its route.
MaxWidth = 1600
MaxHeight = 1200
MaxShapePoints = 100000
MaxMapPOIs = 1000
; Images drawn at once by all image service processes (one lock file each in
; DrawLockFolder, the key store's folder unless set); an image waits at most
; DrawWait seconds for its turn, then answers that the server is busy.
MaxDrawing = 4
DrawWait = 10
; The key service stores only map texts (at most 1 MiB each, 4 MiB a
; request). A key lives KeyLifetime days after its text was last stored; the
; texts take at most KeyStoreSize MiB, and past that the oldest keys are
; pushed out, expired ones first, never one younger than KeyMinLifetime
; hours: new texts are refused instead, and the pages being viewed keep
; their maps.
KeyLifetime = 30
KeyMinLifetime = 24
KeyStoreSize = 1024
INI
  have_mapgen=1
fi

# Each program's URL; FastCGI where the program is a responder (nginx takes
# only those), CGI where CGI was asked for.
program_urls=(hodomex /cgi-bin/hodomex)
[ $have_mapgen -eq 0 ] || program_urls+=(kxmapgen /cgi-bin/kxmapgen kxmapgend /kxmapgend)
web_entries=() cgi_programs=() fastcgi_programs=()
[ "$web" = nginx ] || web_entries=(/cgi-bin/ "$run/cgi-bin/")
for ((i = 0; i < ${#program_urls[@]}; i += 2)); do
  name=${program_urls[$i]} url=${program_urls[$((i + 1))]}
  program="$run/cgi-bin/$name"
  if [ "$as_cgi" -eq 0 ] && is_fastcgi_responder "$program"; then
    fastcgi_programs+=("$name")
    if [ "$web" = nginx ]; then
      web_entries+=("$url" "$run/sockets/$name.socket")
    else
      web_entries+=(--fastcgi "$url" "$program")
    fi
  elif [ "$web" = nginx ]; then
    die "$name is not built as a FastCGI responder, and nginx runs no CGI programs; serve the demo with lighttpd"
  else
    cgi_programs+=("$name")
    # Inside /cgi-bin/ the folder's entry serves it.
    [[ $url == /cgi-bin/* ]] || web_entries+=("$url" "$program")
  fi
done
mkdir -p "$run/sockets"
if [ "$web" = nginx ]; then
  web_logs=("$run/log/nginx-error.log" "$run/log/nginx.out")
  write_nginx_conf "$run/nginx.conf" "$port" "$site/htdocs" "$run/log/nginx-error.log" "${web_entries[@]}"
else
  web_logs=("$run/log/lighttpd-error.log" "$run/log/lighttpd.out")
  write_lighttpd_conf "$run/lighttpd.conf" "$port" "$site/htdocs" "$run/log/lighttpd-error.log" "${web_entries[@]}"
fi
if [ "$(id -u)" -eq 0 ]; then
  # The programs run as nobody: they write only their logs, their sockets
  # and the map key store, and read everything else of this folder.
  chown -R "$web_user:$web_group" "$run/log" "$run/mapgen" "$run/sockets"
  readable=("$run/cgi-bin/hodomex" "$run/cgi-bin/kxhodomex.ini" "$site/pages/usen/hodomex.html" "$site/htdocs")
  [ $have_mapgen -eq 0 ] || readable+=("$run/cgi-bin/kxmapgen.ini" "$run/mapgen")
  # shellcheck disable=SC2016
  unreadable=$(as_web_user sh -c 'for f; do [ -r "$f" ] || { echo "$f"; exit; }; done' _ "${readable[@]}")
  [ -z "$unreadable" ] && as_web_user test -w "$run/log" ||
    die "$web_user, whom $web runs as, cannot read ${unreadable:-or write in $run/log}; set TMPDIR to a folder it can enter"
fi

# --- Start everything; Ctrl-C (or any exit) stops what was started. -------
pids=()
declare -A part_of part_logs
stop() {
  local status=${1:-$?} pid alive _
  trap - INT TERM EXIT
  if [ ${#pids[@]} -gt 0 ]; then
    echo
    say "stopping"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Up to 5 s to finish, then killed.
    for _ in $(seq 50); do
      alive=0
      for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
      [ $alive -eq 1 ] || break
      sleep 0.1
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
  fi
  [ -z "${DEMO_READY_FILE:-}" ] || rm -f "$DEMO_READY_FILE"
  exit "$status"
}
trap 'stop 0' INT
trap 'stop 143' TERM
trap stop EXIT

# part_failed NAME WHY LOG...: says which part failed and where its logs
# are, and ends the run (which stops the rest).
part_failed() {
  local name=$1 why=$2 log
  shift 2
  echo "demo: $name did not start: $why; its log: $*" >&2
  for log; do
    [ -s "$log" ] || continue
    echo "demo: the end of $log:" >&2
    tail -n 5 "$log" | sed 's/^/demo:   /' >&2
  done
  echo "demo: stopping what was started; nothing is served" >&2
  exit 1
}

# started NAME LOG...: records the last background process as part NAME,
# whose logs are the files LOG... of the run's log folder.
started() {
  pids+=($!)
  part_of[$!]=$1
  shift
  part_logs[$!]="$*"
}

# part_of_failed PID WHY: part_failed for the part PID.
part_of_failed() {
  local name
  local logs=()
  for name in ${part_logs[$1]}; do logs+=("$run/log/$name"); done
  part_failed "${part_of[$1]}" "$2" "${logs[@]}"
}

# await_port PID PORT: waits until the part PID listens on 127.0.0.1:PORT.
await_port() {
  local pid=$1 port=$2 tenths=0
  until port_in_use "$port"; do
    kill -0 "$pid" 2>/dev/null || part_of_failed "$pid" "it exited before it listened on port $port"
    [ $((tenths += 1)) -le $((part_seconds * 10)) ] ||
      part_of_failed "$pid" "it did not listen on port $port within $part_seconds s"
    sleep 0.1
  done
}

# await_socket PID SOCKET: waits until the part PID listens on the Unix
# socket SOCKET (the responder pool makes the file once it listens).
await_socket() {
  local pid=$1 socket=$2 tenths=0
  until [ -S "$socket" ]; do
    kill -0 "$pid" 2>/dev/null || part_of_failed "$pid" "it exited before it listened on $socket"
    [ $((tenths += 1)) -le $((part_seconds * 10)) ] ||
      part_of_failed "$pid" "it did not listen on $socket within $part_seconds s"
    sleep 0.1
  done
}

# check_answer NAME URL-PATH STATUS PATTERN LOG...: the web server answers
# GET URL-PATH with STATUS and a body that PATTERN matches.
check_answer() {
  local name=$1 path=$2 want=$3 pattern=$4 got body="$run/start-check.out"
  shift 4
  got=$(curl -s --max-time 30 -o "$body" -w '%{http_code}' "http://127.0.0.1:$port$path") || got="no answer"
  if [ "$got" != "$want" ] || ! grep -q -- "$pattern" "$body"; then
    part_failed "$name" "http://127.0.0.1:$port$path answered $got (expected $want)" "$@"
  fi
  rm -f "$body"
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
  started "$name" "$name.log" "$name.out"
  await_port $! "$daemon_port"
}

# The data build may have taken minutes: the ports once more.
refuse_busy_ports
start_daemon routed "$run/routed.ini" "$routed_port"
start_daemon searchd "$run/searchd.ini" "$searchd_port"
if [ -x "$bin/brokerd" ]; then
  "$bin/brokerd" --config "$run/brokerd.ini" 2>> "$run/log/brokerd.out" &
  started brokerd brokerd.log brokerd.out
  await_port $! "$route_broker_port"
  await_port $! "$search_broker_port"
else
  say "brokerd is not built yet"
fi

if [ "$web" = nginx ]; then
  for name in "${fastcgi_programs[@]}"; do
    start_responders "$bin/responder_pool" "$run/sockets/$name.socket" "$run/cgi-bin/$name" \
      >> "$run/log/$name-responders.out" 2>&1 &
    started "the $name responders" "$name-responders.out"
    await_socket $! "$run/sockets/$name.socket"
  done
  start_nginx "$run/nginx.conf" "$run/log/nginx-error.log" 2>> "$run/log/nginx.out" &
  started nginx nginx-error.log nginx.out
else
  "$lighttpd" -D -f "$run/lighttpd.conf" 2>> "$run/log/lighttpd.out" &
  started lighttpd lighttpd-error.log lighttpd.out
fi
await_port $! "$port"
check_answer "$web" / 200 "cgi-bin/hodomex" "${web_logs[@]}"
check_answer "the trip planner (/cgi-bin/hodomex)" /cgi-bin/hodomex 200 "<form" \
  "$run/log/hodomex-error.log" "${web_logs[@]}"
if [ $have_mapgen -eq 1 ]; then
  # It stores only map texts: a one-pixel map of the equator.
  check_answer "the map key service (/kxmapgend)" "/kxmapgend?KXMapKeyRequest1=KXMap:0,0,,,,,,,1,1,1,;KXClientID:0" \
    200 "^SUCCESS" \
    "$run/log/mapgen.log" "${web_logs[@]}"
  # Asked for no map, the image service answers that it needs one.
  check_answer "the map image service (/cgi-bin/kxmapgen)" /cgi-bin/kxmapgen 400 "KXMapGenRequest" \
    "$run/log/mapgen.log" "${web_logs[@]}"
fi
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null || part_of_failed "$pid" "it exited while starting"
done

served="through $web"
[ ${#fastcgi_programs[@]} -eq 0 ] ||
  served+=", ${fastcgi_programs[*]} as FastCGI responders ($fastcgi_processes processes each)"
if [ ${#cgi_programs[@]} -gt 0 ]; then
  served+=", ${cgi_programs[*]} as CGI"
  [ "$as_cgi" -eq 1 ] || served+=" (not built as FastCGI responders)"
fi
say "served $served"
say "the trip planner is at http://127.0.0.1:$port/"
say "logs in $run/log"
say "press Ctrl-C to stop it and everything it started (or, from elsewhere: kill $$)"
[ -z "${DEMO_READY_FILE:-}" ] || echo "http://127.0.0.1:$port/" > "$DEMO_READY_FILE"
# A part that stops by itself stops the demo.
ended=""
wait -n -p ended "${pids[@]}" || true
[ -n "$ended" ] || exit 0
say "${part_of[$ended]} stopped by itself (its logs: ${part_logs[$ended]} in $run/log); stopping the demo"
exit 1
