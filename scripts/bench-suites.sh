#!/usr/bin/env bash
# The benchmarks, run by bench.sh inside the loopback-only namespace against
# one release build. Writes one line per figure to <results>:
# "figure<TAB>value". A benchmark that cannot run gives "n/a (reason)".
#   scripts/bench-suites.sh <build dir> <results>
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=$1
RESULTS=$2
LOG=$RESULTS.log
: >"$RESULTS"
: >"$LOG"

record() { printf '%s\t%s\n' "$1" "$2" >>"$RESULTS"; }

# run <name> <command...>: the command's output, also kept in the log. A
# failing command still gives what it printed (the simulator fails when a
# game stalls, yet prints its figures); the log says that it failed.
run() {
  local name=$1 out status
  shift
  echo "== $name" >&2
  out=$("$@" 2>>"$LOG")
  status=$?
  printf '%s\n' "$out" >>"$LOG"
  ((status == 0)) || echo "$name ended with status $status (see $LOG)" | tee -a "$LOG" >&2
  printf '%s\n' "$out"
}

# plain <number>: the number in plain decimal notation (the simulator
# prints such as 3.91327E1), with at most three decimals.
plain() {
  awk -v v="$1" 'BEGIN { s = sprintf("%.3f", v + 0); sub(/0+$/, "", s); sub(/\.$/, "", s); print s }'
}

# figure <label> <text> <sed expression>: the first value the expression
# prints from the text, or n/a.
figure() {
  local value
  value=$(printf '%s\n' "$2" | sed -nE "$3" | head -n 1)
  if [[ $value =~ ^[0-9.]+([eE][-+]?[0-9]+)?$ ]]; then value=$(plain "$value"); fi
  record "$1" "${value:-n/a (not measured, see $(basename "$LOG"))}"
}

# Google benchmarks: one figure per benchmark, its real time, and one per
# counter it reports (such as bytes per kept state). Read from the JSON
# report: the CSV one stops at the first benchmark whose counters differ
# from the first one's.
google_bench() {
  local name=$1 binary=$2 out
  if [[ ! -x $binary ]]; then
    record "$name" "n/a (no $binary)"
    return
  fi
  out=$(run "$name" "$binary" --benchmark_format=json)
  printf '%s\n' "$out" | node -e '
    const standard = new Set(["name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
      "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label", "error_occurred",
      "error_message", "aggregate_name", "aggregate_unit", "bytes_per_second", "items_per_second"]);
    let text = "";
    process.stdin.on("data", (chunk) => (text += chunk)).on("end", () => {
      let report;
      try { report = JSON.parse(text); } catch { return; }
      for (const run of report.benchmarks ?? []) {
        if (run.error_occurred) continue;
        const name = run.name.replace(/\/iterations:\d+$/, "");
        console.log(`${process.argv[1]} ${name} (${run.time_unit})\t${run.real_time.toFixed(3)}`);
        for (const [key, value] of Object.entries(run)) {
          if (!standard.has(key) && typeof value === "number") console.log(`${process.argv[1]} ${name}, ${key}\t${+value.toFixed(3)}`);
        }
      }
    });' "$name" >>"$RESULTS"
}

# The simulator's speed moves by a third with where its stack begins: the
# same file ran 1,130 or 750 games/s with its own name 8 characters longer
# (the program's name and environment lie above its stack), so the trees of
# --against, whose paths differ in length, measured apart with identical
# code. It runs under names of eight lengths, 8 characters apart, and the
# mean of their rates is the figure (the rates gather about two values, so
# a median would fall on either, or between them).
STACK_PLACES=8
simulator() {
  local label=$1 out rates=() rate name place
  shift
  for ((place = 0; place < STACK_PLACES; place++)); do
    name=brennix-sim$(printf '%*s' $((8 * place)) '' | tr ' ' '_')
    out=$(run "simulator $*, named $name" bash -c 'exec -a "$0" "$@"' "$name" "$BUILD/native/engine/sim/brennix-sim" --quiet "$@")
    rate=$(printf '%s\n' "$out" | sed -nE 's/^([0-9.]+([eE][-+]?[0-9]+)?) games\/s.*/\1/p' | head -n 1)
    [[ -n $rate ]] && rates+=("$(plain "$rate")")
  done
  if ((${#rates[@]} < STACK_PLACES)); then
    record "simulator, $label (games/s)" "n/a (not measured, see $(basename "$LOG"))"
    return
  fi
  record "simulator, $label (games/s)" "$(printf '%s\n' "${rates[@]}" | awk '{ sum += $1 } END { printf "%.3f\n", sum / NR }')"
}

# Node benchmarks of the WebAssembly module: every "<what>: median A ms,
# p99 B ms" line and every "<what>: N bytes per kept state" line.
node_bench() {
  local script=$1 out
  out=$(run "$(basename "$script")" node "$script" "$BUILD/wasm/engine/brennix-engine.js")
  printf '%s\n' "$out" | sed -nE \
    -e 's/^(.+): median ([0-9.]+) ms, p99 ([0-9.]+) ms.*/wasm \1 median (ms)\t\2\nwasm \1 p99 (ms)\t\3/p' \
    -e 's/^(.+): ([0-9]+) bytes per kept state.*/wasm \1 (bytes per kept state)\t\2/p' >>"$RESULTS"
}

echo "== module and asset sizes" >&2
node scripts/asset-sizes.mjs "$BUILD/web-dist" "$BUILD/wasm/engine" >>"$RESULTS" 2>>"$LOG" ||
  record "asset sizes" "n/a (see $(basename "$LOG"))"

# A second or so each at the goals' rates (seeded, so every run plays the
# same games).
simulator "radius 2, 4 Standard bots, 1 thread" --games 1000 --seed 3 --radius 2 --players 4 --threads 1
simulator "radius 2, 4 Standard bots, all cores" --games 5000 --seed 3 --radius 2 --players 4 --threads 0
simulator "radius 10, 4 Standard bots, 1 thread" --games 60 --seed 3 --radius 10 --players 4 --threads 1
simulator "radius 4, 10 Standard bots, 1 thread" --games 100 --seed 3 --radius 4 --players 10 --threads 1

for script in engine/bench/*.mjs; do node_bench "$script"; done
if ! grep -q 'applyGameActionAt' "$RESULTS"; then record "wasm applyGameActionAt, radius 10 p99 (ms)" "n/a (no Node bench times it)"; fi
if ! grep -q 'decideBotCommandAt' "$RESULTS"; then record "wasm decideBotCommandAt, radius 10 p99 (ms)" "n/a (no Node bench times it)"; fi

google_bench engine "$BUILD/native/engine/brennix_engine_bench"
google_bench bots "$BUILD/native/engine/brennix_bot_bench"
google_bench store "$BUILD/native/src/db/brennix_db_bench"

out=$(run "LAN relay" "$BUILD/native/src/lan/brennix_lan_bench")
figure "LAN relay, post-to-delivery median (ms)" "$out" 's/.*latency: median ([0-9.]+) ms.*/\1/p'
figure "LAN relay, post-to-delivery p99 (ms)" "$out" 's/.*latency: .*p99 ([0-9.]+) ms.*/\1/p'
figure "LAN relay, events/s" "$out" 's/.*: ([0-9]+) events\/s.*/\1/p'

export BRENNIX_BINARY=$BUILD/native/bin/brennix
out=$(cd e2e && run "start-up" node bench/startup.bench.js)
figure "start-up, empty WebKitGTK page median (ms)" "$out" 's/^empty WebKitGTK page: median ([0-9]+) ms.*/\1/p'
figure "start-up, login screen median (ms)" "$out" 's/^Brennix to the login screen: median ([0-9]+) ms.*/\1/p'
figure "start-up, login screen / empty page" "$out" 's/^start-up ratio: ([0-9.]+).*/\1/p'

# The board benchmark: every "<what>: median A ms, p99 B ms" line (board
# clicks and background presses and releases, one per board), and the
# header-only redraw's block after its "header-only redraw ..., <board>," line.
out=$(cd e2e && run "redraw" node bench/redraw.bench.js)
printf '%s\n' "$out" | sed -nE \
  's/^((board click|background press|background release|saved game loaded \(whole board redrawn\)), [^:]+): median ([0-9.]+) ms, p99 ([0-9.]+) ms.*/\1, median (ms)\t\3\n\1, p99 (ms)\t\4/p' >>"$RESULTS"
for board in "base game" "all five expansions, fog on"; do
  block=$(printf '%s\n' "$out" | sed -n "/^header-only redraw (trades switch), radius 10, $board,/,/median/p")
  figure "header-only redraw (trades switch), radius 10, $board, median (ms)" "$block" 's/.*median ([0-9.]+) ms .*p99.*/\1/p'
  figure "header-only redraw (trades switch), radius 10, $board, p99 (ms)" "$block" 's/.*p99 ([0-9.]+) ms.*/\1/p'
done
for size in 10 6; do
  for board in "base game" "all five expansions, fog on"; do
    grep -qF "board click, radius $size, $board, set-up and build, p99" "$RESULTS" ||
      record "board click, radius $size, $board, set-up and build, p99 (ms)" "n/a (not measured, see $(basename "$LOG"))"
  done
done

out=$(cd e2e && run "guest redraw" env BRENNIX_ENGINE_MODULE="$BUILD/wasm/engine/brennix-engine.js" node bench/guest-redraw.bench.js)
figure "LAN guest redraw of a board change, radius 10, median (ms)" "$out" 's/.*median ([0-9.]+) ms .*p99.*/\1/p'
figure "LAN guest redraw of a board change, radius 10, p99 (ms)" "$out" 's/.*p99 ([0-9.]+) ms.*/\1/p'
