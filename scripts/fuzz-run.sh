#!/usr/bin/env bash
# Runs every fuzz target of build/sanitize for SECONDS each (default 60),
# starting from its seed corpus; new inputs go to build/fuzz/<target>/corpus
# and findings (crash-*, leak-*, timeout-*) to build/fuzz/<target>/. Prints
# each target's executions per second and total executions. Exits 1 when a
# target found something. Needs the loopback-only namespace (the LAN targets).
# Targets run side by side, as many as there are cores (BRENNIX_FUZZ_JOBS):
# each still fuzzes for SECONDS of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
BIN=build/sanitize/fuzz
OUT=build/fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

JOBS=${BRENNIX_FUZZ_JOBS:-$(nproc)}

run_target() {
  local target=$1 log=$OUT/$1/last-run.log
  mkdir -p "$OUT/$target/corpus"
  if "$BIN/fuzz_$target" "$OUT/$target/corpus" "fuzz/corpus/$target" -max_total_time="$SECONDS_EACH" \
      -timeout=10 -print_final_stats=1 -artifact_prefix="$OUT/$target/" >"$log" 2>&1; then
    echo clean >"$OUT/$target/result"
  else
    echo "FOUND: see $log" >"$OUT/$target/result"
  fi
}

targets=()
for source in fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  [[ -x $BIN/fuzz_$target ]] || continue
  targets+=("$target")
  rm -f "$OUT/$target/result"
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n || true; done
  run_target "$target" &
done
wait

status=0
printf '%-20s %10s %12s %8s  %s\n' target exec/s executions corpus result
for target in "${targets[@]}"; do
  log=$OUT/$target/last-run.log
  result=$(cat "$OUT/$target/result" 2>/dev/null || echo "FOUND: see $log")
  [[ $result == clean ]] || status=1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  units=$(find "$OUT/$target/corpus" -type f | wc -l)
  printf '%-20s %10s %12s %8s  %s\n' "$target" "${speed:--}" "${runs:--}" "$units" "$result"
done
exit "$status"
