#!/usr/bin/env bash
# Runs every fuzz target of build/sanitize for SECONDS each (default 60),
# starting from its seed corpus; new inputs go to build/fuzz/<target>/corpus
# and findings (crash-*, leak-*, timeout-*) to build/fuzz/<target>/. Prints
# each target's executions per second and total executions. Exits 1 when a
# target found something. Needs the loopback-only namespace (the LAN targets).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
BIN=build/sanitize/fuzz
OUT=build/fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

status=0
printf '%-20s %10s %12s %8s  %s\n' target exec/s executions corpus result
for source in fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  [[ -x $BIN/fuzz_$target ]] || continue
  mkdir -p "$OUT/$target/corpus"
  log=$OUT/$target/last-run.log
  if "$BIN/fuzz_$target" "$OUT/$target/corpus" "fuzz/corpus/$target" -max_total_time="$SECONDS_EACH" \
      -timeout=10 -print_final_stats=1 -artifact_prefix="$OUT/$target/" >"$log" 2>&1; then
    result=clean
  else
    result="FOUND: see $log"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  units=$(find "$OUT/$target/corpus" -type f | wc -l)
  printf '%-20s %10s %12s %8s  %s\n' "$target" "${speed:--}" "${runs:--}" "$units" "$result"
done
exit "$status"
