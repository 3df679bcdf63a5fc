#!/usr/bin/env bash
# An OpenStreetMap extract alone serves its region: route data built from the
# Liechtenstein extract only (no US gazetteer), the demo's servers on it, and
# the program run as a CGI process as the web server runs it, with the
# site's DefaultCountry LI:
# - Vaduz -> Schaan by city, with no state;
# - "Städtle 1" in Vaduz by street address (the number after the street);
# - 9490 by postal code;
# - fuel near Vaduz: a list of the data set's own fuel stations near Vaduz,
#   and the one chosen is routed to;
# - and with DefaultCountry US (the form gives no country) Vaduz is not
#   found: the setting is what sends the extract's country.
# The extract comes from scripts/fetch-data.sh (cached after its first run).
#
#   tests/region_alone_test.sh BUILD
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: region_alone_test.sh BUILD}" && pwd)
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

sources=$(bash "$top/scripts/fetch-data.sh" | tail -n 1)
extract="$sources/liechtenstein-2013-08-03.osm.pbf"
[ -s "$extract" ] || { echo "FAIL - fetch-data.sh gave no $extract"; exit 1; }

scratch=$(mktemp -d)
set -m
demo_pid=
clone="$scratch/clone"
cleanup() {
  [ -n "$demo_pid" ] && kill -TERM -- "-$demo_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  for link in "$clone/build/demo/"*; do
    [ -L "$link" ] && rm -rf "$(readlink -f "$link")"
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

"$bin/build_route_data" -o "$scratch/li.hrd" --osm "$extract" > "$scratch/build_route_data.out" 2>&1 ||
  { cat "$scratch/build_route_data.out"; echo "FAIL - the route data did not build"; exit 1; }

# The demo from a copy of the clone without the map programs (whose
# geography would be fetched and prepared).
mkdir -p "$clone/build/bin"
cp -r "$top/scripts" "$top/site" "$clone/"
for program in hodomex routed searchd brokerd; do ln -s "$bin/$program" "$clone/build/bin/$program"; done

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=
for _ in $(seq 100); do
  # Below the start-up test's range (20000 on), which may run beside this.
  base=$((10000 + RANDOM % 10000)) ok=1
  for ((p = base; p < base + 5; p++)); do port_free "$p" || { ok=0; break; }; done
  [ $ok -eq 1 ] && { port=$base; break; }
done
[ -n "$port" ] || { echo "FAIL - no free ports"; exit 1; }

env PORT="$port" DEMO_DATA="$scratch/li.hrd" DEMO_COUNTRY=LI DEMO_READY_FILE="$scratch/ready" \
  bash "$clone/scripts/demo.sh" "$clone/build" > "$scratch/demo.out" 2>&1 < /dev/null &
demo_pid=$!
for _ in $(seq 600); do
  [ -f "$scratch/ready" ] && break
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
[ -f "$scratch/ready" ] || { sed 's/^/    | /' "$scratch/demo.out"; echo "FAIL - the demo did not start"; exit 1; }
cgi=$(readlink -f "$clone/build/demo/$port")/cgi-bin

# cgi DIRECTORY QUERY: the trip page for QUERY, from the program run in
# DIRECTORY (its kxhodomex.ini) as lighttpd runs it.
cgi() {
  (cd "$1" && env -i REQUEST_METHOD=GET QUERY_STRING="link=trip&$2" GATEWAY_INTERFACE=CGI/1.1 \
    SCRIPT_NAME=/cgi-bin/hodomex SERVER_NAME=127.0.0.1 SERVER_PORT="$port" ./hodomex)
}
page() { cgi "$cgi" "$1" > "$scratch/page.html"; }
routed() { grep -q 'class="totals"' "$scratch/page.html"; }
shows() { grep -q -- "$1" "$scratch/page.html"; }
routed_between() { routed && shows "$1" && shows "$2"; }

page 'CITY_ORIGIN=Vaduz&CITY_DESTINATION=Schaan'
check "Vaduz -> Schaan by city, without a state, is routed" routed_between 'VADUZ' 'SCHAAN'
check "  ... on the extract's own roads" shows 'Landstrasse\|Zollstrasse\|Feldkircher'

page 'ADDR_ORIGIN=St%C3%A4dtle%201&CITY_ORIGIN=Vaduz&CITY_DESTINATION=Schaan'
check "\"Städtle 1\" in Vaduz by address is routed from Städtle" routed_between 'on Städtle' 'SCHAAN'

page 'ZO=9490&CITY_DESTINATION=Schaan'
check "9490 by postal code is routed" routed_between '9490' 'SCHAAN'

page 'CITY_ORIGIN=Schaan&CITY_DESTINATION=Vaduz&DPC=Fuel'
# Each option carries the place's position (…$lat*1e4$lon*1e4$): all near
# Vaduz (47.14, 9.52), none at a placeholder.
near_vaduz() {
  local positions
  positions=$(grep -o 'OPTION VALUE="[^"]*fuel[^"]*"' "$scratch/page.html" | sed -E 's/.*\$([0-9]+)\$([0-9]+)\$"$/\1 \2/')
  [ -n "$positions" ] &&
    awk '{ if ($1 < 470500 || $1 > 472500 || $2 < 94500 || $2 > 96500) bad = 1; n++ } END { exit (bad || n < 1) }' <<<"$positions"
}
check "fuel near Vaduz lists the data set's fuel stations around Vaduz" near_vaduz
chosen=$(grep -o 'OPTION VALUE="[^"]*fuel[^"]*"' "$scratch/page.html" | head -n 1 | sed -E 's/OPTION VALUE="(.*)"/\1/')
encoded=$(LC_ALL=C; for ((i = 0; i < ${#chosen}; i++)); do
  c=${chosen:i:1}
  case $c in [A-Za-z0-9._-]) printf '%s' "$c" ;; *) printf '%%%02X' "'$c" ;; esac
done)
page "linktype=route&CITY_ORIGIN=Schaan&OPC=null&CITY_DESTINATION=Vaduz&DPC=Fuel&DPL=$encoded"
check "  ... and the one chosen is routed to" routed_between 'SCHAAN' 'Fuel station\|FUEL STATION'

# The same program with the US as its default country: Vaduz is not found.
us="$scratch/cgi-us"
cp -r "$cgi" "$us"
sed -i 's/^DefaultCountry = .*/DefaultCountry = US/' "$us/kxhodomex.ini"
cgi "$us" 'CITY_ORIGIN=Vaduz&CITY_DESTINATION=Schaan' > "$scratch/page.html"
check "with DefaultCountry US, Vaduz is not routed" sh -c '! grep -q "class=\"totals\"" "$1"' - "$scratch/page.html"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
