#!/usr/bin/env bash
# Reports the names of the link order file (driver/hot-symbols.txt) that the
# linked program does not define. The linker is told not to warn about them
# (a name it cannot find is skipped, not an error), so an order file that
# went stale after functions were renamed or removed would otherwise go
# unnoticed: the program still links and runs, only with its hot code less
# close together. Never fails the build.
#
#   scripts/check-hot-symbols.sh PROGRAM ORDER_FILE
set -uo pipefail
program=$1 order=$2
command -v nm >/dev/null || { echo "hot symbols: nm is missing, $order is not checked"; exit 0; }
missing=$(comm -23 <(sort -u "$order") <(nm --defined-only "$program" 2>/dev/null | awk '{print $NF}' | sort -u))
[ -n "$missing" ] || exit 0
count=$(wc -l <<<"$missing")
echo "hot symbols: $count of the $(sort -u "$order" | wc -l) names in $(basename "$(dirname "$order")")/$(basename "$order")" \
  "are not in $(basename "$program"), whose link order they no longer set (make hot-symbols writes the file anew):"
head -5 <<<"$missing" | sed 's/^/  /'
[ "$count" -le 5 ] || echo "  ... and $((count - 5)) more"
exit 0
