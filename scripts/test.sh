#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the same native
# suites under AddressSanitizer and UndefinedBehaviorSanitizer with every fuzz
# target replaying its corpus and fuzzing a few seconds, the frontend's tests
# (with the engine's WebAssembly module), and the end-to-end tests of the real
# window under Xvfb. Everything runs in a loopback-only namespace.
# BRENNIX_SANITIZE_TESTS=0 leaves the sanitizer stage out, for a quicker run
# by hand; =1 runs it whatever the machine. Left unset, the stage runs on a
# machine of 4 cores or more: it doubles the run's CPU time, which would take
# a 2-core machine past half an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${BRENNIX_SANITIZE_TESTS:-} ]]; then
  if (($(nproc) >= 4)); then
    BRENNIX_SANITIZE_TESTS=1
  else
    BRENNIX_SANITIZE_TESTS=0
    echo "== sanitizer stage left out: $(nproc) cores (BRENNIX_SANITIZE_TESTS=1 runs it)"
  fi
fi
export BRENNIX_SANITIZE_TESTS
bash scripts/setup.sh
if [[ $BRENNIX_SANITIZE_TESTS != 0 ]]; then
  # The sanitizer build runs beside the main one and fills the cores its
  # one-process steps (the frontend bundle, the module's link and
  # optimisation) leave idle; its output waits in a log until it is done.
  mkdir -p build
  setsid bash scripts/sanitize-build.sh >build/sanitize-build.log 2>&1 &
  sanitize_build=$!
  trap 'kill -- -"$sanitize_build" 2>/dev/null || true' EXIT
  bash scripts/build.sh
  echo "== sanitizer build"
  if ! wait "$sanitize_build"; then
    cat build/sanitize-build.log
    exit 1
  fi
  trap - EXIT
  tail -n 1 build/sanitize-build.log
else
  bash scripts/build.sh
fi
exec bash scripts/in-netns.sh bash scripts/test-suites.sh
