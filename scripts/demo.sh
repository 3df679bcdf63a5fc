#!/usr/bin/env bash
# Starts the demo: lighttpd on 127.0.0.1 serving the site's static files and
# the CGI at /cgi-bin/hodomex. PORT=... changes the port; Ctrl-C stops
# everything this script started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
port=${PORT:-8080}
run="$build/demo"

echo "demo: preparing $run"
rm -rf "$run/cgi-bin"
mkdir -p "$run/cgi-bin" "$run/log"
cp "$build/bin/hodomex" "$run/cgi-bin/hodomex"
sed -e "s|@SITE_DIR@|$top/site|g" -e "s|@RUN_DIR@|$run|g" -e "s|@PORT@|$port|g" \
  "$top/site/kxhodomex.ini.in" > "$run/cgi-bin/kxhodomex.ini"

# The map server: its key service and image service run beside the program.
cp "$build/bin/kxmapgend" "$build/bin/kxmapgen" "$run/cgi-bin/"
mkdir -p "$run/mapdata"
bash "$top/scripts/prepare-geography.sh" "$build" ||
  echo "demo: no background geography; maps show routes and icons on water"
cat > "$run/cgi-bin/kxmapgen.ini" <<INI
[MAPGEN]
KeyDatabase = $run/mapdata/mapkeys.sqlite
BackgroundFile = $build/mapgen/background.hmg
MapGenPath = http://127.0.0.1:$port/cgi-bin/kxmapgen
INI

user_line=""
if [ "$(id -u)" -eq 0 ]; then
  # lighttpd keeps root unless told otherwise; the CGI runs unprivileged.
  user_line='server.username = "nobody"
server.groupname = "nogroup"'
  chown -R nobody:nogroup "$run/log"
  chown -R nobody:nogroup "$run/mapdata"
fi

cat > "$run/lighttpd.conf" <<CONF
server.modules = ("mod_access", "mod_alias", "mod_cgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$top/site/htdocs"
server.errorlog = "$run/log/lighttpd-error.log"
index-file.names = ("index.html")
# Scrambled map texts in image URLs decode to control bytes; the image
# service reads them with bounds.
server.http-parseopts = ("url-ctrls-reject" => "disable")
$user_line
alias.url = ("/cgi-bin/" => "$run/cgi-bin/", "/kxmapgend" => "$run/cgi-bin/kxmapgend")
\$HTTP["url"] == "/kxmapgend" {
  cgi.assign = ("" => "")
}
\$HTTP["url"] =~ "^/cgi-bin/" {
  cgi.assign = ("" => "")
  # The program's configuration lies beside it: never run or send it.
  url.access-deny = (".ini")
}
mimetype.assign = (
  ".html" => "text/html; charset=utf-8",
  ".css" => "text/css",
  ".js" => "text/javascript",
  ".png" => "image/png",
  ".svg" => "image/svg+xml",
  ".ico" => "image/x-icon"
)
CONF

pids=()
stop() {
  trap - INT TERM EXIT
  echo
  echo "demo: stopping"
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop INT TERM EXIT

lighttpd -D -f "$run/lighttpd.conf" &
pids+=($!)

for _ in $(seq 50); do
  if curl -fsS -o /dev/null "http://127.0.0.1:$port/cgi-bin/hodomex" 2>/dev/null; then break; fi
  sleep 0.1
done
echo "demo: the trip planner is at http://127.0.0.1:$port/"
echo "demo: logs in $run/log; press Ctrl-C to stop"
wait
