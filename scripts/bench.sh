#!/usr/bin/env bash
# Whole-process figures of the CGI program against the floor of a trivial
# static C CGI: wall and CPU time (hyperfine), instructions (callgrind), peak
# memory (GNU time), and requests per second with latency percentiles through
# lighttpd (wrk). Usage: scripts/bench.sh [BUILD]  (PORT=... for lighttpd)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
port=${PORT:-18181}
work=$(mktemp -d)
lighttpd_pid=""
cleanup() {
  [ -n "$lighttpd_pid" ] && kill "$lighttpd_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in hyperfine valgrind wrk lighttpd; do
  command -v $tool >/dev/null || { echo "bench: $tool is missing (make deps installs it)"; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: GNU time is missing"; exit 1; }

# A run folder like the demo's: the program, the floor and a generated INI.
mkdir -p "$work/cgi-bin" "$work/log"
cp "$build/bin/hodomex" "$build/bin/floor_cgi" "$work/cgi-bin/"
sed -e "s|@SITE_DIR@|$top/site|g" -e "s|@RUN_DIR@|$work|g" -e "s|@PORT@|$port|g" \
  "$top/site/kxhodomex.ini.in" > "$work/cgi-bin/kxhodomex.ini"
cd "$work/cgi-bin"

# name|program|query string
cases=(
  "entry form|./hodomex|link=hodomex"
  "floor|./floor_cgi|"
)

echo "== whole process (hyperfine, callgrind, GNU time)"
printf '%-14s %12s %12s %14s %10s\n' case "wall ms" "cpu ms" instructions "peak KB"
declare -A wall
for entry in "${cases[@]}"; do
  IFS='|' read -r name program query <<<"$entry"
  json="$work/hf.json"
  hyperfine -N --warmup 20 --runs 300 --export-json "$json" \
    "env REQUEST_METHOD=GET QUERY_STRING=$query $program" >/dev/null 2>&1
  read -r mean cpu < <(python3 -c "import json,sys; r=json.load(open('$json'))['results'][0]; print(r['mean']*1000, (r['user']+r['system'])*1000)")
  instructions=$(env REQUEST_METHOD=GET QUERY_STRING="$query" valgrind --tool=callgrind \
    --callgrind-out-file=/dev/null "$program" 2>&1 >/dev/null | sed -n 's/.*Collected : *//p')
  peak=$(env REQUEST_METHOD=GET QUERY_STRING="$query" /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -1)
  wall[$name]=$mean
  printf '%-14s %12.3f %12.3f %14s %10s\n' "$name" "$mean" "$cpu" "$instructions" "$peak"
done
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  [ "$name" = floor ] && continue
  python3 -c "print('ratio %-14s %.2fx the floor' % ('$name', ${wall[$name]} / ${wall[floor]}))"
done

echo "== through lighttpd (wrk, 2 threads, 8 connections, 5 s)"
cat > "$work/lighttpd.conf" <<CONF
server.modules = ("mod_alias", "mod_cgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$top/site/htdocs"
server.errorlog = "$work/log/lighttpd-error.log"
alias.url = ("/cgi-bin/" => "$work/cgi-bin/")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
CONF
if [ "$(id -u)" -eq 0 ]; then
  printf 'server.username = "nobody"\nserver.groupname = "nogroup"\n' >> "$work/lighttpd.conf"
  chmod 755 "$work"; chown -R nobody:nogroup "$work/log"
fi
lighttpd -D -f "$work/lighttpd.conf" &
lighttpd_pid=$!
for _ in $(seq 50); do curl -fs -o /dev/null "http://127.0.0.1:$port/cgi-bin/floor_cgi" && break; sleep 0.1; done
for entry in "${cases[@]}"; do
  IFS='|' read -r name program query <<<"$entry"
  url="http://127.0.0.1:$port/cgi-bin/${program#./}?$query"
  wrk -t2 -c8 -d5s --latency "$url" > "$work/wrk.txt"
  rps=$(sed -n 's/^Requests\/sec: *//p' "$work/wrk.txt")
  p50=$(awk '$1=="50%"{print $2}' "$work/wrk.txt"); p99=$(awk '$1=="99%"{print $2}' "$work/wrk.txt")
  printf '%-14s %10s req/s   p50 %8s   p99 %8s\n' "$name" "$rps" "$p50" "$p99"
done
