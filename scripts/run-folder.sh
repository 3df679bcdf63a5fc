# shellcheck shell=bash
# Sourced by the scripts that run our programs in a scratch folder for a while
# (scripts/bench.sh, scripts/load.sh) and by scripts/demo.sh for waiting.
#
#   make_run_folder      $work: a fresh folder; $pids: the background
#                        processes to stop; both go when the script exits
#   listening PORT SECS  waits up to SECS seconds for a listener on
#                        127.0.0.1:PORT; fails when none came
make_run_folder() {
  work=$(mktemp -d)
  pids=()
  trap remove_run_folder EXIT
}

remove_run_folder() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

listening() {
  for _ in $(seq $(($2 * 10))); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}
