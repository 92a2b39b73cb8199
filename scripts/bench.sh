#!/usr/bin/env bash
# Builds in release mode and runs every benchmark of the project (engine,
# bots and simulator, the WebAssembly module under Node, store, LAN relay,
# module size, start-up and redraw), then prints one table of figures
# against their goals.
#   scripts/bench.sh                     this tree, built into build/bench
#   scripts/bench.sh --against <commit>  also that commit, built in a scratch
#                                        worktree under build/, side by side
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

usage() {
  echo "usage: scripts/bench.sh [--against <commit>]" >&2
  exit 2
}
AGAINST=
case $# in
  0) ;;
  2) [[ $1 == --against ]] || usage; AGAINST=$2 ;;
  *) usage ;;
esac

bash scripts/setup.sh
export NODE_PATH=/usr/share/nodejs
JOBS=${BRENNIX_JOBS:-$(nproc)}  # fewer when several builds share the machine

# build_release <source tree> <build dir>: the engine's module, the frontend
# and the native program with its benchmarks, all in release mode.
build_release() {
  local src=$1 out=$2
  echo "== release build of $src into $out"
  mkdir -p "$out/boost-include"
  ln -sfn /usr/include/boost "$out/boost-include/boost"
  [[ -f $out/wasm/build.ninja ]] || emcmake cmake -S "$src" -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRENNIX_BOOST_INCLUDE="$out/boost-include" >/dev/null
  cmake --build "$out/wasm" -j "$JOBS"
  # A tree from before the logo was served as its SVG renders it into Vite's
  # public directory, as its own build did.
  if grep -q web-public "$src/web/vite.config.ts"; then
    mkdir -p "$out/web-public"
    rsvg-convert -w 1024 -h 1024 "$src/icons/brennix-logo.svg" -o "$out/web-public/brennix-logo.png"
  fi
  (cd "$src/web" && BRENNIX_BUILD_DIR="$out" npx vite build --outDir "$out/web-dist" --emptyOutDir --logLevel warn)
  [[ -f $out/native/build.ninja ]] || cmake -S "$src" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRENNIX_WEB_DIST="$out/web-dist" >/dev/null
  # Only what is measured: the program, the simulator and the benchmarks
  # (the tests are not, and an older commit's may not link in release mode).
  # Older commits build their benchmarks by default and have no such target.
  # grep reads the whole list: with -q it would stop at the match and, under
  # pipefail, ninja's broken pipe would fail the test.
  if ninja -C "$out/native" -t targets all | grep '^benchmarks:' >/dev/null; then
    cmake --build "$out/native" -j "$JOBS" --target brennix brennix-sim benchmarks
  else
    cmake --build "$out/native" -j "$JOBS"
  fi
}

# checkout_scratch <commit> <dir>: that commit in a worktree of its own, with
# this tree's npm packages when its lock file is the same.
checkout_scratch() {
  local commit=$1 dir=$2
  if [[ -d $dir ]]; then
    git -C "$dir" checkout --quiet --detach "$commit"
  else
    git worktree add --quiet --detach "$dir" "$commit"
  fi
  if cmp -s web/package-lock.json "$dir/web/package-lock.json"; then
    ln -sfn "$ROOT/web/node_modules" "$dir/web/node_modules"
  else
    (cd "$dir/web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# measure <build dir> <results>: every benchmark of that build, this tree's
# scripts driving it.
measure() {
  bash scripts/in-netns.sh bash scripts/bench-suites.sh "$1" "$2"
}

# The goal of a figure, as "<op> <value>" with op one of >= <= <.
goal_of() {
  case $1 in
    "simulator, radius 2, 4 Standard bots, 1 thread"*) echo ">= 1000" ;;
    "simulator, radius 2, 4 Standard bots, all cores"*) echo ">= 5000" ;;
    "simulator, radius 10, 4 Standard bots, 1 thread"*) echo ">= 60" ;;
    # The plain p99 of every call, not the fastest of repeated runs.
    "wasm applyGameActionAt, radius 10 p99 (ms)") echo "< 0.2" ;;
    "wasm decideBotCommandAt, radius 10 p99 (ms)") echo "< 0.3" ;;
    "assets: all embedded, stored"*) echo "<= 350000" ;;
    "start-up, login screen / empty page") echo "<= 1.2" ;;
    "board click, radius 10, "*", set-up and build, p99 (ms)") echo "<= 33" ;;
    "board click, radius 6, "*", set-up and build, p99 (ms)") echo "<= 16.7" ;;
    "background press, "*", p99 (ms)" | "background release, "*", p99 (ms)") echo "<= 2" ;;
  esac
}

# met <value> [<op> <goal>]: yes or no; "-" without a goal or a number.
met() {
  [[ $# == 3 && $1 =~ ^[0-9.]+$ ]] || { echo -; return; }
  awk -v v="$1" -v op="$2" -v g="$3" \
    'BEGIN { ok = op == ">=" ? v >= g : op == "<=" ? v <= g : v < g; print ok ? "yes" : "no" }'
}

# The table: each figure of this tree, beside the same figure of the other.
print_table() {
  local results=$1 against=${2:-} figure value before goal
  {
    if [[ -n $against ]]; then
      printf 'figure\t%s\tthis tree\tgoal\tmet\n' "$AGAINST"
    else
      printf 'figure\tvalue\tgoal\tmet\n'
    fi
    while IFS=$'\t' read -r figure value; do
      goal=$(goal_of "$figure")
      if [[ -n $against ]]; then
        before=$(awk -F'\t' -v f="$figure" '$1 == f { print $2; exit }' "$against")
        printf '%s\t%s\t' "$figure" "${before:-n/a (not measured there)}"
      else
        printf '%s\t' "$figure"
      fi
      # shellcheck disable=SC2086
      printf '%s\t%s\t%s\n' "$value" "${goal:--}" "$(met "$value" $goal)"
    done <"$results"
  } | column -t -s $'\t'
}

RESULTS=$ROOT/build/bench/results.tsv
if [[ -n $AGAINST ]]; then
  SCRATCH=$ROOT/build/bench-against
  checkout_scratch "$AGAINST" "$SCRATCH/src"
  build_release "$SCRATCH/src" "$SCRATCH"
fi
build_release "$ROOT" "$ROOT/build/bench"
if [[ -n $AGAINST ]]; then measure "$SCRATCH" "$SCRATCH/results.tsv"; fi
measure "$ROOT/build/bench" "$RESULTS"

echo
if [[ -n $AGAINST ]]; then print_table "$RESULTS" "$SCRATCH/results.tsv"; else print_table "$RESULTS"; fi
