#!/usr/bin/env bash
# Builds the native suites and the fuzz targets with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer into build/sanitize (one
# configure, no window). BRENNIX_SANITIZE=thread builds build/tsan instead,
# for the LAN and store suites under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${BRENNIX_JOBS:-$(nproc)}

SANITIZE=${BRENNIX_SANITIZE:-address,undefined}
# ThreadSanitizer does not see standalone fences, and Asio's reference counts
# (a releasing decrement, then an acquiring fence) would read as races when
# the last reference goes on another thread: under it, Asio counts with
# acquire-release operations instead.
if [[ $SANITIZE == thread ]]; then DIR=build/tsan FUZZ=OFF FLAGS=-DBOOST_ASIO_DISABLE_STD_ATOMIC
else DIR=build/sanitize FUZZ=ON FLAGS=; fi
if [[ ! -f $DIR/build.ninja ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DBRENNIX_APP=OFF -DBRENNIX_SHELL_CORE=ON -DBRENNIX_SANITIZE="$SANITIZE" -DBRENNIX_FUZZ="$FUZZ" >/dev/null
fi
# Only what the test run uses: the suites and the fuzz targets.
if [[ $SANITIZE == thread ]]; then
  cmake --build "$DIR" -j "$JOBS" --target brennix_lan_tests brennix_db_tests
else
  cmake --build "$DIR" -j "$JOBS" --target brennix_engine_tests brennix_common_tests \
    brennix_db_tests brennix_lan_tests brennix_shell_tests fuzz_targets
fi
