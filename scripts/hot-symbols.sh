#!/usr/bin/env bash
# Writes the link order file of the CGI program (make hot-symbols): the
# functions the entry form and a full trip page (against bench_stub_servers)
# execute, then the data they touch, in that order, for the linker to place
# side by side. scripts/hot-symbols.py picks the names from callgrind
# profiles and lackey memory traces of both pages. Run after changes that
# rename or add functions or static data on those paths; each link of the
# program lists the names of the file that it no longer defines.
#
#   scripts/hot-symbols.sh [BUILD] [FILE]   (FILE: driver/hot-symbols.txt)
#   PORT=... (18181) picks the first of the stub servers' 3 ports
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=run-folder.sh
source "$top/scripts/run-folder.sh"
# shellcheck source=stub-trip.sh
source "$top/scripts/stub-trip.sh"
build=$(cd "${1:-$top/build}" && pwd)
bin="$build/bin"
out=${2:-$top/driver/hot-symbols.txt}
port=${PORT:-18181}
route_port=$port search_port=$((port + 1)) key_port=$((port + 2))

for tool in valgrind python3 nm; do
  command -v $tool >/dev/null || { echo "hot symbols: $tool is missing (make deps installs it)"; exit 1; }
done
for program in hodomex bench_stub_servers; do
  [ -x "$bin/$program" ] || { echo "hot symbols: $bin/$program is not built"; exit 1; }
done
make_run_folder
mkdir -p "$work/log"
cp "$bin/hodomex" "$work/"
write_stub_ini "$top/site" "$work" "$route_port" "$search_port" "$key_port" > "$work/kxhodomex.ini"
"$bin/bench_stub_servers" "$route_port" "$search_port" "$key_port" 2>>"$work/log/stub.out" &
pids+=($!)
listening "$key_port" 10 || { echo "hot symbols: bench_stub_servers did not start on port $key_port"; exit 1; }

# The trip page must be whole, maps included, or its profile would miss them.
if ! (cd "$work" && REQUEST_METHOD=GET QUERY_STRING="$stub_trip_query" ./hodomex) | grep -q 'KXMapGenRequest='; then
  echo "hot symbols: the trip page against the stub servers has no maps"; exit 1
fi
profiles=() traces=()
for query in "link=hodomex" "$stub_trip_query"; do
  profiles+=("$work/${#profiles[@]}.callgrind")
  traces+=("$work/${#traces[@]}.lackey")
  (cd "$work" && export REQUEST_METHOD=GET QUERY_STRING="$query" &&
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="${profiles[-1]}" ./hodomex >/dev/null 2>&1 &&
    valgrind --tool=lackey --trace-mem=yes --log-file="${traces[-1]}" ./hodomex >/dev/null 2>&1)
done
python3 "$top/scripts/hot-symbols.py" "$work/hodomex" "${profiles[@]}" -- "${traces[@]}" > "$work/hot-symbols.txt"
mv "$work/hot-symbols.txt" "$out"
echo "hot symbols: $(wc -l < "$out") names written to $out"
