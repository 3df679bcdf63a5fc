#!/usr/bin/env bash
# The benchmark suite in one run (make bench). Whole-process figures of the
# CGI program against the floor of a trivial static C CGI printing a 2 KB
# page: wall and CPU time (hyperfine), instructions (callgrind), page faults
# (perf), peak memory (GNU time), and wall time by turns with the floor
# (alternating_runs); requests per second and latency percentiles through
# lighttpd and nginx (wrk), the program as CGI and as FastCGI responders
# beside a trivial libfcgi responder (floor_responder, the floor's page) and
# a static file, with the goals of the FastCGI mode checked; then the
# in-process benchmarks (Google Benchmark).
#
#   scripts/bench.sh [BUILD]     PORT=... (18181) picks the first of 9 ports
#   RUNS=... (300) hyperfine runs per case; TURNS=... (500) rounds of each
#   page by turns with the floor; WRK_SECONDS=... (5); RESPONDERS=... (8)
#   FastCGI processes per program, the same for every program and server:
#   as many as wrk's connections, so that a page as CGI (a process per
#   request) and as FastCGI runs in at most as many processes at once
#   (page faults are counted with perf when it is allowed to count)
#
# The pages:
#   entry form    link=hodomex, no server contacted
#   trip (stub)   a full trip page: route of 50 maneuvers, overview, origin,
#                 destination and maneuver maps with one key exchange and 10
#                 POIs, against bench_stub_servers, which replays recorded
#                 answers at once (the servers' own work left out)
#   trip (ours)   a trip through our servers: brokerd, routed and searchd on
#                 the route data file ROUTE_DATA (default BUILD/data/demo.hrd,
#                 which make demo builds) and the key exchange at our map key
#                 service (kxmapgend, a CGI under the same lighttpd). Without
#                 a data file the broker hands out the stub servers instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lighttpd-conf.sh
source "$top/scripts/lighttpd-conf.sh"
# shellcheck source=run-folder.sh
source "$top/scripts/run-folder.sh"
# shellcheck source=stub-trip.sh
source "$top/scripts/stub-trip.sh"
# shellcheck source=broker-ini.sh
source "$top/scripts/broker-ini.sh"
build=$(cd "${1:-$top/build}" && pwd)
bin="$build/bin"
port=${PORT:-18181}
route_port=$((port + 1)) search_port=$((port + 2)) key_port=$((port + 3))
route_broker_port=$((port + 4)) search_broker_port=$((port + 5))
routed_port=$((port + 6)) searchd_port=$((port + 7)) nginx_port=$((port + 8))
route_data=${ROUTE_DATA:-$build/data/demo.hrd}
ours_backends=stub
if [ -s "$route_data" ] && [ -x "$bin/routed" ] && [ -x "$bin/searchd" ]; then ours_backends=servers; fi
runs=${RUNS:-300}
turns=${TURNS:-500}
wrk_seconds=${WRK_SECONDS:-5}
fastcgi_processes=${RESPONDERS:-8}
make_run_folder

for tool in hyperfine valgrind wrk curl python3; do
  command -v $tool >/dev/null || { echo "bench: $tool is missing (make deps installs it)"; exit 1; }
done
lighttpd=$(lighttpd_program) || exit 1
[ -x /usr/bin/time ] || { echo "bench: GNU time is missing"; exit 1; }
# shellcheck source=nginx-conf.sh
source "$top/scripts/nginx-conf.sh"
nginx=$(nginx_program 2>/dev/null) || nginx=""
for program in hodomex floor_cgi floor_responder responder_pool alternating_runs bench_stub_servers brokerd kxmapgend; do
  [ -x "$bin/$program" ] || { echo "bench: $bin/$program is not built"; exit 1; }
done

# --- Run folders like the demo's ------------------------------------------
# cgi-bin: the program and the floor, servers pointed at the stub servers.
# fcgi-bin: the program and the floor's responder, run as FastCGI
# responders, with cgi-bin's settings.
# cgi-ours: the program with the broker and our key service.
# htdocs: the site's files and the floor's page as a static file.
chmod 755 "$work"
mkdir -p "$work/cgi-bin" "$work/fcgi-bin" "$work/cgi-ours" "$work/log" "$work/mapgen" "$work/htdocs"
cp "$bin/hodomex" "$bin/floor_cgi" "$work/cgi-bin/"
cp "$bin/hodomex" "$bin/floor_responder" "$work/fcgi-bin/"
cp "$bin/hodomex" "$bin/kxmapgend" "$work/cgi-ours/"
cp -r "$top/site/htdocs/." "$work/htdocs/"
"$bin/floor_cgi" | sed '1,/^$/d' > "$work/htdocs/floor.html"
# As root, lighttpd runs the programs as nobody, who may not be able to
# enter the clone (one in root's home): they read a copy of the site.
site="$top/site"
if [ "$(id -u)" -eq 0 ]; then
  site="$work/site"
  mkdir -p "$site"
  cp -r "$top/site/pages" "$top/site/htdocs" "$site/"
fi
site_ini() {  # KEY_PORT
  sed -e "s|@SITE_DIR@|$site|g" -e "s|@RUN_DIR@|$work|g" -e "s|@PORT@|$1|g" \
    -e "s|@ROUTE_BROKER_PORT@|$route_broker_port|g" -e "s|@SEARCH_BROKER_PORT@|$search_broker_port|g" \
    -e "s|@DEFAULT_COUNTRY@|US|g" \
    "$top/site/kxhodomex.ini.in"
}
write_stub_ini "$site" "$work" "$route_port" "$search_port" "$key_port" > "$work/cgi-bin/kxhodomex.ini"
cp "$work/cgi-bin/kxhodomex.ini" "$work/fcgi-bin/"
site_ini "$port" > "$work/cgi-ours/kxhodomex.ini"
cat > "$work/cgi-ours/kxmapgen.ini" <<INI
[GENERAL]
ErrorFile = $work/log/mapgen.log
[MAPGEN]
KeyStore = sqlite
KeyDatabase = $work/mapgen/mapkeys.sqlite
INI
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/ticket.secret"
chmod 600 "$work/ticket.secret"
tickets="[TICKETS]
TicketSecretFile = $work/ticket.secret"
if [ $ours_backends = servers ]; then
  route_backend=$routed_port search_backend=$searchd_port
  tickets+=$'\nRequireTicket = 1'
else
  route_backend=$route_port search_backend=$search_port
fi
write_broker_ini "$work" "$route_broker_port" "$route_backend" "$search_broker_port" "$search_backend" "$tickets" \
  > "$work/brokerd.ini"
for daemon in routed searchd; do
  [ $daemon = routed ] && daemon_port=$routed_port || daemon_port=$searchd_port
  cat > "$work/$daemon.ini" <<INI
[GENERAL]
ErrorFile = $work/log/$daemon.log
[DAEMON]
ListenAddress = 127.0.0.1
Port = $daemon_port
[ROUTE]
DataFile = $route_data
[SEARCH]
DataFile = $route_data
[POI_ROUTING]
Category1 = fuel
Category2 = lodging
Category3 = dining
$tickets
INI
done

write_lighttpd_conf "$work/lighttpd.conf" "$port" "$work/htdocs" "$work/log/lighttpd-error.log" \
  /cgi-bin/ "$work/cgi-bin/" /cgi-ours/ "$work/cgi-ours/" /kxmapgend "$work/cgi-ours/kxmapgend" \
  --fastcgi /fcgi-bin/hodomex "$work/fcgi-bin/hodomex" --fastcgi /fcgi-bin/floor_responder "$work/fcgi-bin/floor_responder"
# nginx passes the same URLs to responder pools of as many processes.
if [ -n "$nginx" ]; then
  write_nginx_conf "$work/nginx.conf" "$nginx_port" "$work/htdocs" "$work/log/nginx-error.log" \
    /fcgi-bin/hodomex "$work/sockets/pool-hodomex.socket" \
    /fcgi-bin/floor_responder "$work/sockets/pool-floor_responder.socket"
fi
mkdir -p "$work/sockets"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work/log" "$work/mapgen" "$work/sockets"
fi

wait_port() {  # PORT NAME
  listening "$1" 10 || { echo "bench: $2 did not start on port $1"; exit 1; }
}
# The stubs answer the broker's status requests, so its tickets name them.
"$bin/bench_stub_servers" "$route_port" "$search_port" "$key_port" 2>>"$work/log/stub.out" &
pids+=($!)
if [ $ours_backends = servers ]; then
  for daemon in routed searchd; do
    "$bin/$daemon" --config "$work/$daemon.ini" 2>>"$work/log/$daemon.out" &
    pids+=($!)
  done
  wait_port "$routed_port" routed
  wait_port "$searchd_port" searchd
fi
"$bin/brokerd" --config "$work/brokerd.ini" 2>>"$work/log/brokerd.out" &
pids+=($!)
"$lighttpd" -D -f "$work/lighttpd.conf" &
pids+=($!)
lighttpd_pid=$! nginx_pid="" pool_pids=""
if [ -n "$nginx" ]; then
  for program in hodomex floor_responder; do
    start_responders "$bin/responder_pool" "$work/sockets/pool-$program.socket" "$work/fcgi-bin/$program" \
      2>>"$work/log/pool-$program.out" &
    pids+=($!)
    pool_pids+=" $!"
  done
  start_nginx "$work/nginx.conf" "$work/log/nginx-error.log" 2>>"$work/log/nginx.out" &
  pids+=($!)
  nginx_pid=$!
fi
wait_port "$key_port" bench_stub_servers
wait_port "$route_broker_port" brokerd
wait_port "$port" lighttpd
[ -z "$nginx" ] || wait_port "$nginx_port" nginx

# name|folder|program|query string
trip_query=$stub_trip_query
ours_query=$trip_query
if [ $ours_backends = servers ]; then
  # Streets the demo data knows, a turn-by-turn page with a map per maneuver.
  ours_query="link=trip&ADDR_ORIGIN=62+Main+St&CITY_ORIGIN=Three+Rivers&STATE_ORIGIN=MI"
  ours_query+="&ADDR_DESTINATION=333+Michigan+Ave&CITY_DESTINATION=Three+Rivers&STATE_DESTINATION=MI"
  ours_query+="&results_display_mode=TURNS&MPOICAT1=1&MPOICAT3=1"
fi
cases=(
  "entry form|cgi-bin|hodomex|link=hodomex"
  "trip (stub)|cgi-bin|hodomex|$trip_query"
  "trip (ours)|cgi-ours|hodomex|$ours_query"
  "floor|cgi-bin|floor_cgi|"
)

# Every case must answer a page before it is timed.
for entry in "${cases[@]}"; do
  IFS='|' read -r name folder program query <<<"$entry"
  if ! page=$(cd "$work/$folder" && REQUEST_METHOD=GET QUERY_STRING="$query" "./$program"); then
    echo "bench: $name failed"; exit 1
  fi
  if [ "$name" != floor ] && ! grep -q '</html>' <<<"$page"; then
    echo "bench: $name answered no page"; exit 1
  fi
  if [[ $name == trip* ]] && ! grep -q 'KXMapGenRequest=' <<<"$page"; then
    echo "bench: $name has no maps"; exit 1
  fi
done

machine=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1)
echo "machine: ${machine:-unknown}, $(nproc) CPUs, $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $ours_backends = servers ]; then
  echo "trip (ours): brokerd, routed and searchd on $(basename "$route_data"), keys at kxmapgend"
else
  echo "trip (ours): no route data ($route_data); brokerd hands out the stub servers, keys at kxmapgend"
fi
echo
echo "== whole process (hyperfine $runs runs: median wall, mean CPU; callgrind; GNU time)"
echo "   (each case's wall time is set against the floor's, timed right after it)"
printf '%-15s %9s %9s %8s %13s %8s %7s %8s\n' case "wall ms" "cpu ms" "x floor" instructions "x floor" faults "peak KB"
declare -A wall cpu instr faults peak floor_next
for entry in "${cases[@]}"; do
  IFS='|' read -r name folder program query <<<"$entry"
  cd "$work/$folder"
  export REQUEST_METHOD=GET QUERY_STRING="$query"
  # A shared machine's load drifts: the floor timed next to each case keeps
  # the ratio fair.
  commands=("./$program")
  [ "$name" = floor ] || commands+=("$work/cgi-bin/floor_cgi")
  hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/hf.json" "${commands[@]}" >/dev/null 2>&1
  read -r median cpu_ms next < <(python3 -c "import json; r=json.load(open('$work/hf.json'))['results']; print(r[0]['median']*1000, (r[0]['user']+r[0]['system'])*1000, r[-1]['median']*1000)")
  wall[$name]=$median cpu[$name]=$cpu_ms floor_next[$name]=$next
  instr[$name]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "./$program" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *//p')
  peak[$name]=$(/usr/bin/time -f %M "./$program" 2>&1 >/dev/null | tail -1)
  # Page faults taken (a page mapped ahead in one call is not a fault);
  # perf may be missing or not allowed to count.
  faults[$name]=$(perf stat -x, -e page-faults -r 20 "./$program" 2>&1 >/dev/null | awk -F, '/page-faults/{print $1}')
  [[ ${faults[$name]} =~ ^[0-9]+$ ]] || faults[$name]=-
  unset REQUEST_METHOD QUERY_STRING
done
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ _ <<<"$entry"
  python3 -c "print('%-15s %9.3f %9.3f %7.2fx %13d %7.1fx %7s %8d' % ('$name', ${wall[$name]}, ${cpu[$name]},
    ${wall[$name]} / ${floor_next[$name]}, ${instr[$name]}, ${instr[$name]} / ${instr[floor]}, '${faults[$name]}', ${peak[$name]}))"
done

echo
echo "== by turns with the floor (alternating_runs, $turns rounds of the page once, then the floor once)"
for entry in "${cases[@]}"; do
  IFS='|' read -r name folder program query <<<"$entry"
  [ "$name" = floor ] && continue
  (cd "$work/$folder" && REQUEST_METHOD=GET QUERY_STRING="$query" \
    "$bin/alternating_runs" "$turns" "./$program" ../cgi-bin/floor_cgi) | sed "s/^/$(printf '%-15s ' "$name")/"
done

echo
echo "== through the web servers (wrk, 2 threads, 8 connections, $wrk_seconds s; FastCGI: $fastcgi_processes processes per program)"
# server|case|URL path; each FastCGI row follows the row it is set against.
web_cases=(
  "lighttpd|entry form (CGI)|/cgi-bin/hodomex?link=hodomex"
  "lighttpd|entry form (FastCGI)|/fcgi-bin/hodomex?link=hodomex"
  "lighttpd|floor (FastCGI)|/fcgi-bin/floor_responder"
  "lighttpd|trip (stub) (CGI)|/cgi-bin/hodomex?$trip_query"
  "lighttpd|trip (stub) (FastCGI)|/fcgi-bin/hodomex?$trip_query"
  "lighttpd|trip (ours) (CGI)|/cgi-ours/hodomex?$ours_query"
  "lighttpd|floor (CGI)|/cgi-bin/floor_cgi"
  "lighttpd|static file|/floor.html"
)
if [ -n "$nginx" ]; then
  web_cases+=(
    "nginx|entry form (FastCGI)|/fcgi-bin/hodomex?link=hodomex"
    "nginx|floor (FastCGI)|/fcgi-bin/floor_responder"
    "nginx|trip (stub) (FastCGI)|/fcgi-bin/hodomex?$trip_query"
    "nginx|static file|/floor.html"
  )
else
  echo "(nginx is not installed: its rows are left out)"
fi
: > "$work/web.tsv"
declare -A first_page page_file
for entry in "${web_cases[@]}"; do
  IFS='|' read -r server name path <<<"$entry"
  [ "$server" = nginx ] && server_port=$nginx_port || server_port=$port
  url="http://127.0.0.1:$server_port$path"
  # Every way of serving a page must send the same bytes: the first row of
  # a page keeps them, the others are held to them.
  if ! curl -s --max-time 30 -o "$work/page.out" "$url" || [ ! -s "$work/page.out" ]; then
    echo "bench: $name through $server answered nothing"; exit 1
  fi
  page_key=${name% (*CGI)}
  if [ -z "${first_page[$page_key]:-}" ]; then
    first_page[$page_key]="$server $name"
    cp "$work/page.out" "$work/page-${#first_page[@]}.out"
    page_file[$page_key]="$work/page-${#first_page[@]}.out"
  elif ! cmp -s "$work/page.out" "${page_file[$page_key]}"; then
    echo "bench: $name through $server differs from ${first_page[$page_key]}"; exit 1
  fi
  # The processor time that the web server and the program's processes
  # (its responders, or its CGI processes once reaped) take over the run.
  if [ "$server" = nginx ]; then
    cpu_of=(python3 "$top/scripts/bench-web-table.py" cpu "$nginx_pid" "$pool_pids")
  else
    cpu_of=(python3 "$top/scripts/bench-web-table.py" cpu "$lighttpd_pid" "")
  fi
  read -r web_before program_before < <("${cpu_of[@]}")
  wrk -t2 -c8 -d"${wrk_seconds}s" --latency "$url" > "$work/wrk.txt"
  read -r web_after program_after < <("${cpu_of[@]}")
  if grep -q 'Non-2xx' "$work/wrk.txt"; then echo "bench: $name answered errors through $server"; exit 1; fi
  requests=$(awk '/requests in/{print $1}' "$work/wrk.txt")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$server" "$name" "$(sed -n 's/^Requests\/sec: *//p' "$work/wrk.txt")" \
    "$(awk '$1=="50%"{print $2}' "$work/wrk.txt")" "$(awk '$1=="90%"{print $2}' "$work/wrk.txt")" \
    "$(awk '$1=="99%"{print $2}' "$work/wrk.txt")" \
    "$(python3 -c "print(($web_after - $web_before) / $requests)")" \
    "$(python3 -c "print(($program_after - $program_before) / $requests)")" >> "$work/web.tsv"
done
python3 "$top/scripts/bench-web-table.py" "$work/web.tsv"

echo
echo "== in process (Google Benchmark)"
for program in startup_files_bench template_bench results_page_bench route_answer_bench map_request_bench; do
  if [ -x "$bin/$program" ]; then
    (cd "$top" && "$bin/$program" --benchmark_min_time=0.3 2>/dev/null | grep '^BM_')
  else
    echo "($program not built: Google Benchmark missing)"
  fi
done
