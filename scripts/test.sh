#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the frontend's
# tests (with the engine's WebAssembly module), and the end-to-end tests of
# the real window under Xvfb. Everything runs in a loopback-only namespace.
# With BRENNIX_SANITIZE_TESTS=1 it also builds the native suites and the fuzz
# targets under AddressSanitizer and UndefinedBehaviorSanitizer and runs them,
# the fuzz targets replaying their corpora and fuzzing a few seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [[ ${BRENNIX_SANITIZE_TESTS:-0} == 1 ]]; then bash scripts/sanitize-build.sh; fi
exec bash scripts/in-netns.sh bash scripts/test-suites.sh
