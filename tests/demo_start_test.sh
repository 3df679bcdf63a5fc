#!/usr/bin/env bash
# The demo's start-up (scripts/demo.sh) as a person meets it, on a route data
# set of one road built here:
# - run from a copy of the clone in a folder that only its owner may enter
#   (as root, the web server's user nobody cannot read it), the demo serves
#   the entry form, a trip page and its map through lighttpd, the program as
#   FastCGI responders that answer request after request, and one that is
#   killed is replaced without a request going unanswered;
# - with DEMO_CGI=1 it serves the same pages as CGI, with no process left
#   between requests; nginx is refused CGI before anything starts;
# - with DEMO_WEB=nginx it serves the same pages and maps through nginx,
#   a killed responder is replaced by its pool, and Ctrl-C stops it all;
# - a second demo whose web server port, or one of whose daemon ports, is in
#   use, or whose port a run that is still starting has taken, refuses to
#   start, and the other run, its folder and its logs are left as they were;
# - a part that does not start (route data the servers cannot read) stops
#   the demo with a message that names the part and its log, and no address;
# - Ctrl-C stops every process that the demo started.
#
#   tests/demo_start_test.sh BUILD
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: demo_start_test.sh BUILD}" && pwd)
bin="$build/bin"
passed=0 failed=0

pass() { echo "ok - $*"; passed=$((passed + 1)); }
fail() { echo "FAIL - $*"; failed=$((failed + 1)); }
check() {  # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

for program in hodomex routed searchd brokerd build_route_data; do
  [ -x "$bin/$program" ] || { echo "FAIL - $bin/$program is not built"; exit 1; }
done

scratch=$(mktemp -d)
# Background jobs get process groups of their own, so that Ctrl-C (SIGINT)
# reaches a demo as it does from a terminal, and its processes can be found.
set -m
demo_pids=()
cleanup() {
  for pid in "${demo_pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # As root a demo keeps its run folder outside the clone; the clone's
  # build/demo/PORT points there.
  for link in "$clone/build/demo/"*; do
    [ -L "$link" ] && rm -rf "$(readlink -f "$link")"
  done
  rm -rf "$scratch"
}
clone="$scratch/home/hodomex"
trap cleanup EXIT

# --- A clone in a home folder that only its owner may enter. -------------
mkdir -p "$clone/build/bin"
chmod 700 "$scratch/home"
cp -r "$top/scripts" "$top/site" "$clone/"
# No route data build and no map geography (both would fetch their sources).
for program in hodomex routed searchd brokerd kxmapgen kxmapgend mapgen_roadprep responder_pool; do
  [ -x "$bin/$program" ] && ln -s "$bin/$program" "$clone/build/bin/$program"
done

# One road between two postal codes in Michigan.
cat > "$scratch/road.osm" <<'OSM'
<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="demo_start_test">
 <node id="1" version="1" lat="41.9400" lon="-85.6400"/>
 <node id="2" version="1" lat="41.9450" lon="-85.6350"/>
 <node id="3" version="1" lat="41.9500" lon="-85.6300"/>
 <node id="4" version="1" lat="41.9550" lon="-85.6250"/>
 <way id="10" version="1">
  <nd ref="1"/><nd ref="2"/><nd ref="3"/><nd ref="4"/>
  <tag k="highway" v="primary"/><tag k="name" v="Test Road"/>
 </way>
</osm>
OSM
printf 'US\t49001\tSouthville\tMichigan\tMI\tSt. Joseph\t149\t\t\t41.9400\t-85.6400\t4\n' > "$scratch/US.txt"
printf 'US\t49002\tNorthville\tMichigan\tMI\tSt. Joseph\t149\t\t\t41.9550\t-85.6250\t4\n' >> "$scratch/US.txt"
"$bin/build_route_data" -o "$scratch/road.hrd" --osm "$scratch/road.osm" --postal-codes "$scratch/US.txt" \
  --no-intercity > "$scratch/build_route_data.out" 2>&1
head -c 4096 /dev/urandom > "$scratch/garbage.hrd"

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# free_ports COUNT: the first of COUNT consecutive free ports.
free_ports() {
  local base p ok
  for _ in $(seq 100); do
    base=$((20000 + RANDOM % 10000)) ok=1
    for ((p = base; p < base + $1; p++)); do port_free "$p" || { ok=0; break; }; done
    [ $ok -eq 1 ] && { echo "$base"; return 0; }
  done
  return 1
}

# start_demo NAME VAR=VALUE...: demo.sh from the clone in the background,
# its output in $scratch/NAME.out; sets demo_pid.
start_demo() {
  local name=$1; shift
  env "$@" DEMO_READY_FILE="$scratch/$name.ready" \
    bash "$clone/scripts/demo.sh" "$clone/build" > "$scratch/$name.out" 2>&1 < /dev/null &
  demo_pid=$!
  demo_pids+=("$demo_pid")
}

# run_demo NAME SECONDS VAR=VALUE...: demo.sh that is expected to end by
# itself; sets demo_status (124 when it was still running).
run_demo() {
  local name=$1 seconds=$2; shift 2
  demo_status=0
  env "$@" DEMO_READY_FILE="$scratch/$name.ready" \
    timeout -s INT "$seconds" bash "$clone/scripts/demo.sh" "$clone/build" > "$scratch/$name.out" 2>&1 < /dev/null ||
    demo_status=$?
}

# wait_ready NAME PID SECONDS: the demo wrote its ready file.
wait_ready() {
  for _ in $(seq $(($3 * 10))); do
    [ -f "$scratch/$1.ready" ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The last run_demo ended by itself, with an error.
refused_by_itself() { [ "$demo_status" -ne 0 ] && [ "$demo_status" -ne 124 ]; }
show() { sed 's/^/    | /' "$scratch/$1.out"; }
no_address() { ! grep -q "trip planner is at" "$scratch/$1.out"; }
# answers URL STATUS [CONTENT-TYPE]
answers() {
  local got
  got=$(curl -s --max-time 20 -o /dev/null -w '%{http_code} %{content_type}' "$1") || return 1
  [ "${got%% *}" = "$2" ] && { [ -z "${3:-}" ] || [ "${got#* }" = "$3" ]; }
}
serves_entry_form() {
  local page
  page=$(curl -s --max-time 20 "$1/cgi-bin/hodomex") && grep -q 'name="CITY_ORIGIN"' <<<"$page"
}
# ports_free BASE: BASE to BASE+4 are all free.
ports_free() {
  local p
  for ((p = $1; p < $1 + 5; p++)); do port_free "$p" || return 1; done
}
# holds_open FILE: a process has FILE open (and it was not deleted).
holds_open() { [ -n "$(find /proc/[0-9]*/fd -lname "$1" -print -quit 2>/dev/null || true)" ]; }

# The files of a run folder with their inode numbers and sizes, and the
# processes holding them open would notice nothing if this stays the same.
folder_state() { (cd "$1" && find . -path ./mapgen -prune -o -printf '%p %i %y\n' | sort); }

# --- 1. A run from the closed folder serves the planner. ------------------
base=$(free_ports 5)
start_demo first PORT="$base" DEMO_DATA="$scratch/road.hrd"
first_pid=$demo_pid
if ! wait_ready first "$first_pid" 30; then
  fail "the demo started from a clone in a folder only its owner may enter"
  show first
  echo "$passed passed, $failed failed"
  exit 1
fi
pass "the demo started from a clone in a folder only its owner may enter"
if [ "$(id -u)" -ne 0 ]; then
  echo "note - not root: the web server runs as this user, so the closed folder is no obstacle here;" \
    "as root it would run as nobody, who cannot enter it"
fi
url="http://127.0.0.1:$base"
check "it says how to stop it" grep -q "Ctrl-C" "$scratch/first.out"
check "lighttpd serves the entry form through the program" serves_entry_form "$url"
trip=$(curl -s --max-time 20 --data 'link=trip&linktype=route&ZO=49001&ZD=49002' "$url/cgi-bin/hodomex" || true)
check "a trip between the two postal codes shows its distance" grep -q 'id="total-distance">1\.[0-9]' <<<"$trip"
map=$(grep -o '<img src="/cgi-bin/kxmapgen?[^"]*"' <<<"$trip" | head -1 | sed 's/^<img src="//; s/"$//; s/&amp;/\&/g' || true)
if [ -L "$clone/build/bin/kxmapgen" ]; then
  check "the trip page's map is an image" answers "$url$map" 200 image/png
fi
check "the site has a favicon" answers "$url/favicon.ico" 200
entry=$(curl -s --max-time 20 "$url/cgi-bin/hodomex" || true)

# The program's processes in the demo's process group (lighttpd starts
# its responders there).
# (The program alone on its command line: a pool's line ends with it too.)
responders() { pgrep -g "$1" -f '^[^ ]*/cgi-bin/hodomex$' | sort -n | tr '\n' ' ' || true; }
check "it serves the program as FastCGI responders" grep -q "hodomex.* as FastCGI responders (4 processes" "$scratch/first.out"
before_requests=$(responders "$first_pid")
check "... four of them" [ "$(wc -w <<<"$before_requests")" -eq 4 ]
answered=0
for _ in $(seq 10); do serves_entry_form "$url" && answered=$((answered + 1)); done
check "... which answer request after request" [ "$answered $(responders "$first_pid")" = "10 $before_requests" ]
killed=${before_requests%% *}
kill -KILL "$killed" 2>/dev/null || true
answered=0
for _ in $(seq 10); do serves_entry_form "$url" && answered=$((answered + 1)); done
check "a killed responder costs no request" [ $answered -eq 10 ]
replaced() {
  local now
  for _ in $(seq 50); do
    now=$(responders "$responders_of")
    [ "$(wc -w <<<"$now")" -eq 4 ] && ! grep -qw "$killed" <<<"$now" && return 0
    sleep 0.1
  done
  return 1
}
responders_of=$first_pid
check "... and is replaced" replaced
run_folder=$(readlink -f "$clone/build/demo/$base")
before=$(folder_state "$run_folder")

# --- 2. A second demo on a port in use refuses and touches nothing. -------
run_demo second 30 PORT="$base" DEMO_DATA="$scratch/road.hrd"
check "a second demo on the web server's port in use exits non-zero" refused_by_itself
check "... and prints no address" no_address second
check "... and says which port is in use" grep -q "in use.* $base " "$scratch/second.out"
[ "$failed" -eq 0 ] || show second

other=$(free_ports 5)
run_demo third 30 PORT="$other" ROUTED_PORT=$((base + 3)) DEMO_DATA="$scratch/road.hrd"
check "a demo whose route server port is in use exits non-zero" refused_by_itself
check "... and prints no address" no_address third
check "... and says which port is in use" grep -q "in use.* $((base + 3)) (for routed)" "$scratch/third.out"
check "... and started no web server on its own port" port_free "$other"

# A run on a free port that holds its lock but has not opened its ports yet
# (one that builds its route data, say).
exec {held}> "$clone/build/demo/$other.lock"
flock -n "$held"
mkdir -p "$clone/build/demo/$other"
touch "$clone/build/demo/$other/starting"
run_demo locked 30 PORT="$other" DEMO_DATA="$scratch/road.hrd"
exec {held}>&-
check "a demo on the port of a run still starting exits non-zero" refused_by_itself
check "... and prints no address" no_address locked
check "... and leaves that run's folder alone" [ -f "$clone/build/demo/$other/starting" ]

check "the running demo's folder and logs are as they were" [ "$before" = "$(folder_state "$run_folder")" ]
check "the running demo still serves the entry form" serves_entry_form "$url"
check "the running demo's web server still writes its error log" holds_open "$run_folder/log/lighttpd-error.log"

# --- 3. A part that does not start stops the demo loudly. -----------------
# Ports drawn afresh: other tests running beside this one may have taken
# some of the earlier ones meanwhile, and a port in use is refused first.
broken_port=$(free_ports 5)
run_demo broken 30 PORT="$broken_port" DEMO_DATA="$scratch/garbage.hrd"
check "a demo whose route server cannot start exits non-zero" refused_by_itself
check "... and prints no address" no_address broken
check "... and names the part and its log" grep -q "routed.*log" "$scratch/broken.out"
check "... and leaves nothing running on its ports" ports_free "$broken_port"

# --- 4. Ctrl-C stops everything the first demo started. -------------------
kill -INT "$first_pid"
stopped=0
for _ in $(seq 100); do
  if ! pgrep -g "$first_pid" > /dev/null; then stopped=1; break; fi
  sleep 0.1
done
check "Ctrl-C stops every process the demo started" [ $stopped -eq 1 ]
check "... and frees its ports" ports_free "$base"

# --- 5. CGI on request: the same pages, a process per request. ------------
cgi_port=$(free_ports 5)
start_demo cgi PORT="$cgi_port" DEMO_DATA="$scratch/road.hrd" DEMO_CGI=1
cgi_pid=$demo_pid
if wait_ready cgi "$cgi_pid" 30; then
  cgi_url="http://127.0.0.1:$cgi_port"
  check "DEMO_CGI=1 serves the program as CGI" grep -q "hodomex .*as CGI" "$scratch/cgi.out"
  check "... the same entry form" [ "$(curl -s --max-time 20 "$cgi_url/cgi-bin/hodomex")" = "$entry" ]
  cgi_trip=$(curl -s --max-time 20 --data 'link=trip&linktype=route&ZO=49001&ZD=49002' "$cgi_url/cgi-bin/hodomex" || true)
  check "... the same trip page" [ "$cgi_trip" = "$trip" ]
  check "... and no program process waits between requests" [ -z "$(responders "$cgi_pid")" ]
  kill -INT "$cgi_pid"
  wait "$cgi_pid" 2>/dev/null || true
else
  fail "DEMO_CGI=1 starts the demo"
  show cgi
fi

run_demo nginx_cgi 30 PORT="$(free_ports 5)" DEMO_DATA="$scratch/road.hrd" DEMO_WEB=nginx DEMO_CGI=1
check "nginx with DEMO_CGI=1 is refused" refused_by_itself
check "... saying that nginx runs no CGI programs" grep -q "nginx runs no CGI" "$scratch/nginx_cgi.out"

# --- 6. nginx: the same pages, through responder pools. ------------------
nginx_port=$(free_ports 5)
start_demo nginx PORT="$nginx_port" DEMO_DATA="$scratch/road.hrd" DEMO_WEB=nginx
nginx_pid=$demo_pid
if wait_ready nginx "$nginx_pid" 30; then
  nginx_url="http://127.0.0.1:$nginx_port"
  check "DEMO_WEB=nginx serves through nginx" grep -q "served through nginx, hodomex.* as FastCGI responders" \
    "$scratch/nginx.out"
  check "... the same entry form" [ "$(curl -s --max-time 20 "$nginx_url/cgi-bin/hodomex")" = "$entry" ]
  nginx_trip=$(curl -s --max-time 20 --data 'link=trip&linktype=route&ZO=49001&ZD=49002' "$nginx_url/cgi-bin/hodomex" || true)
  check "... the same trip page" [ "$nginx_trip" = "$trip" ]
  if [ -L "$clone/build/bin/kxmapgen" ]; then
    check "... and its map image" answers "$nginx_url$map" 200 image/png
  fi
  check "... and the site's files" answers "$nginx_url/style.css" 200 "text/css; charset=utf-8"
  check "... but not the programs' settings" answers "$nginx_url/cgi-bin/kxhodomex.ini" 404
  pooled=$(responders "$nginx_pid")
  check "... with four responders of the program" [ "$(wc -w <<<"$pooled")" -eq 4 ]
  killed=${pooled%% *}
  kill -KILL "$killed" 2>/dev/null || true
  answered=0
  for _ in $(seq 10); do serves_entry_form "$nginx_url" && answered=$((answered + 1)); done
  check "a killed responder behind nginx costs no request" [ $answered -eq 10 ]
  responders_of=$nginx_pid
  check "... and its pool replaces it" replaced
  kill -INT "$nginx_pid"
  stopped=0
  for _ in $(seq 100); do
    if ! pgrep -g "$nginx_pid" > /dev/null; then stopped=1; break; fi
    sleep 0.1
  done
  check "Ctrl-C stops nginx, the pools and their responders" [ $stopped -eq 1 ]
else
  fail "DEMO_WEB=nginx starts the demo"
  show nginx
fi

[ "$failed" -eq 0 ] || { show first; show third; show locked; show broken; }
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
