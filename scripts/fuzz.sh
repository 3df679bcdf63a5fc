#!/usr/bin/env bash
# fuzz.sh replay BUILD          - runs every fuzz target once over its corpus
# fuzz.sh run BUILD SECONDS     - fuzzes every target for SECONDS each
# fuzz.sh smoke BUILD SECONDS   - the same, but a new finding is reported
#                                 loudly without failing: `make test` runs it
#                                 so that every run fuzzes a little, while only
#                                 the kept corpora (replay) decide pass or fail
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=$1
build=$(cd "$2" && pwd)
seconds=${3:-60}
status=0
# Undefined behaviour stops the target as a crash does (the fuzz build also
# compiles it so), so that it is kept as a finding and fails a replay.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
for target in "$build"/bin/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  corpus="$top/fuzz/corpus/$name"
  mkdir -p "$corpus"
  case $mode in
    replay)
      count=$(find "$corpus" -type f | wc -l)
      echo "fuzz: replaying $count inputs of $name"
      if [ "$count" -gt 0 ]; then
        find "$corpus" -type f -print0 | xargs -0 "$target" -runs=1 -timeout=60 >"$build/$name.replay.log" 2>&1 \
          || { echo "fuzz: $name FAILED on its corpus:"; tail -40 "$build/$name.replay.log"; status=1; }
      fi
      ;;
    run|smoke)
      scratch="$build/corpus/$name"
      findings="$build/findings/$name"
      mkdir -p "$scratch" "$findings"
      echo "fuzz: $name for ${seconds}s"
      "$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" "$scratch" "$corpus" >"$build/$name.fuzz.log" 2>&1 \
        || { echo "fuzz: $name found a fault, input in $findings:"; tail -40 "$build/$name.fuzz.log"
             if [ "$mode" = smoke ]; then
               echo "fuzz: NEW FINDING in $name: fix it and keep its input in fuzz/corpus/$name (not counted as a test failure)"
             else
               status=1
             fi; }
      ;;
  esac
done
if [ $status -eq 0 ]; then echo "fuzz: $mode passed"; fi
exit $status
