#!/usr/bin/env bash
# Prepares the map server's background geography once into
# BUILD/mapgen/background.hmg for the image service: land, lakes, coast and
# country borders from Natural Earth's 10m shapefiles (Debian package
# libmagics++-data), the US states' borders and names from the npm package
# us-atlas 3.0.1, which is fetched, checked against known SHA-256 sums and
# cached in ${XDG_CACHE_HOME:-$HOME/.cache}/hodomex.
#   scripts/prepare-geography.sh [BUILD]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/hodomex"
package=us-atlas-3.0.1.tgz
package_sum=e6daba1800885868303ad3549da62f85a557b8142bb72629ec15651de62f9c5d
states_sum=d76b391ccfa8bff601d51e3e3da5d43a89fa46cd5caca72ce731b383be5596d0
out="$build/mapgen/background.hmg"
natural_earth=/usr/share/magics/10m
land="$natural_earth/ne_10m_land.shp"
borders="$natural_earth/ne_10m_admin_0_boundary_lines_land.shp"
for shapes in "$land" "$borders"; do
  [ -f "$shapes" ] || { echo "prepare-geography: $shapes is missing (make deps installs libmagics++-data)" >&2; exit 1; }
done

check() {  # FILE SUM
  echo "$2  $1" | sha256sum --check --status
}

mkdir -p "$cache" "$build/mapgen"
if [ ! -f "$cache/$package" ] || ! check "$cache/$package" "$package_sum"; then
  echo "prepare-geography: fetching us-atlas 3.0.1 into $cache"
  rm -f "$cache/$package"
  (cd "$cache" && npm pack --silent us-atlas@3.0.1 >/dev/null)
fi
if ! check "$cache/$package" "$package_sum"; then
  echo "prepare-geography: $cache/$package has the wrong SHA-256 sum" >&2
  exit 1
fi
states="$cache/states-10m.json"
if [ ! -f "$states" ] || ! check "$states" "$states_sum"; then
  tar -xzf "$cache/$package" -C "$cache" --strip-components=1 package/states-10m.json
fi
if ! check "$states" "$states_sum"; then
  echo "prepare-geography: $states has the wrong SHA-256 sum" >&2
  exit 1
fi
if [ -f "$out" ] && [ "$out" -nt "$states" ] && [ "$out" -nt "$land" ] && [ "$out" -nt "$borders" ] &&
   [ "$out" -nt "$build/bin/mapgen_geoprep" ]; then
  echo "prepare-geography: $out is up to date"
  exit 0
fi
"$build/bin/mapgen_geoprep" "$states" "$land" "$borders" "$out"
